/*
 * Sets the starting panels, shows the city button by level number and puts emoji clips over
 * objects of the world. Both pop-up requests end in ExecuteEmoji, which leaves a canvas pop-up to
 * a ScreenFollower. The button is evaluated once in InitializeBrain and then at each
 * OnLevelInitialized, from the subscription in Start until its removal in OnDestroy.
 */
#include "ui/UIBrain.h"

#include "core/LevelBrain.h"
#include "core/PrefsBrain.h"
#include "core/RandomUtility.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "ui/ScreenFollower.h"

namespace Quillmoor::Core::UI {

void UIBrain::InitializeBrain() {
    Engine::Log::Debug("[UIBrain] InitializeBrain");
    if (upgradePanel) upgradePanel->SetActive(false);
    if (gameplayPanel) gameplayPanel->SetActive(true);
    // Read the pop-up clip now rather than at the first complaint in the middle of a level.
    if (!emojiClip.empty()) {
        for (const Engine::Ref<Engine::ClipPlayer>& emoji : ambulanceEmojies)
            if (emoji) emoji->Preload(emojiClip);
        if (angryEmoji) angryEmoji->Preload(emojiClip);
    }
    // The subscription is made only in Start, so the button gets its first state here.
    OnChangeLevel();
}

void UIBrain::OnChangeLevel() {
    // The bound is inclusive: with CITY_FROM_LEVEL at 3 the button is hidden at level 2 and shown
    // at level 3.
    if (upgradeSceneOpenButton) upgradeSceneOpenButton->SetActive(PrefsBrain::LevelNumber() >= CITY_FROM_LEVEL);
}

void UIBrain::ExecuteEmoji(Engine::Object& target, Engine::ClipPlayer* emoji) {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera || !emoji) return;
    // A unit towards the front line of the object: the pop-up sits just above it on the screen.
    const Engine::Vec3 offset(0, 0, 1);
    Engine::Object& pop = emoji->GetObject();
    if (pop.GetComponent<Engine::RectTransform>()) {
        ScreenFollower* follower = pop.GetComponent<ScreenFollower>();
        // Added on the pop-up's first use and found again afterwards, so later calls only change
        // its target.
        if (!follower) follower = pop.AddComponent<ScreenFollower>();
        follower->target = Engine::Ref<Engine::Object>(&target);
        follower->worldOffset = offset;
        // Without this the pop-up would stay at its earlier place until the next LateUpdate.
        follower->Place();
    } else {
        // Without a RectTransform the position is set once per call, so this pop-up does not
        // follow a moving target.
        pop.GetTransform().SetPosition(camera->WorldToScreenPoint(target.GetTransform().Position() + offset));
    }
    emoji->Play(emojiClip);
    emoji->SetTime(0.0);
}

void UIBrain::ExcecuteAmbulanceEmoji(Engine::Object& targetAmbulance) {
    const Engine::Ref<Engine::ClipPlayer> pick = Scripts::Utilities::RandomUtility::RandomItem(ambulanceEmojies);
    // An unset entry of the list can be picked; then no pop-up shows.
    if (Engine::ClipPlayer* emoji = pick.Get()) ExecuteEmoji(targetAmbulance, emoji);
}

void UIBrain::ExecuteAngryEmoji(Engine::Object& targetCar) {
    ExecuteEmoji(targetCar, angryEmoji.Get());
}

// From the first frame on, every level initialisation re-evaluates the city button.
void UIBrain::Start() {
    if (auto* levels = Level::LevelBrain::Instance()) levels->OnLevelInitialized.Add(this, &UIBrain::OnChangeLevel);
}

void UIBrain::OnDestroy() {
    if (auto* levels = Level::LevelBrain::Instance()) levels->OnLevelInitialized.Remove(this, &UIBrain::OnChangeLevel);
}

void UIBrain::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<UIBrain>("UIBrain")
        .Field("mainCanvas", &UIBrain::mainCanvas)
        .Field("ambulanceEmojies", &UIBrain::ambulanceEmojies)
        .Field("angryEmoji", &UIBrain::angryEmoji)
        .Field("emojiClip", &UIBrain::emojiClip)
        .Field("upgradeSceneOpenButton", &UIBrain::upgradeSceneOpenButton)
        .Field("upgradePanel", &UIBrain::upgradePanel)
        .Field("gameplayPanel", &UIBrain::gameplayPanel)
        .Field("moveCountText", &UIBrain::moveCountText);
}

}  // namespace Quillmoor::Core::UI
