#include "upgrade/UpgradeTutorial.h"

#include <cmath>

#include "engine/app/App.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/prefs/Prefs.h"
#include "ui/ScreenFollower.h"
#include "upgrade/UpgradeBrain.h"
#include "upgrade/UpgradeSceneCamera.h"

namespace Quillmoor::Core::Upgrade {
namespace {

void Show(const Engine::Ref<Engine::Object>& finger, bool shown) {
    if (Engine::Object* object = finger.Get()) object->SetActive(shown);
}

}  // namespace

void UpgradeTutorial::Awake() { UpgradeBrain::OnStoreToggled.Add(this, &UpgradeTutorial::OnStoreOpened); }

void UpgradeTutorial::OnDestroy() {
    UpgradeBrain::OnStoreToggled.Remove(this, &UpgradeTutorial::OnStoreOpened);
    StopListening();
}

void UpgradeTutorial::StopListening() {
    UpgradeBrain::OnBuildFocused.Remove(this, &UpgradeTutorial::CompleteStep1);
    UpgradeBrain::OnBuildBuyed.Remove(this, &UpgradeTutorial::CompleteStep2);
    UpgradeBrain::OnBuildUnFocused.Remove(this, &UpgradeTutorial::StartStep1);
}

void UpgradeTutorial::OnStoreOpened(bool toggle) {
    if (Engine::App::Current().GetPrefs().HasKey(DONE_KEY) || !toggle) return;
    const UpgradeBrain* brain = UpgradeBrain::Instance();
    if (brain && brain->CheckBuyable2()) StartStep1();
}

// Comes after an opening or after leaving a plot, possibly from step 2 (a reopening before the
// end, or the panel closing), whose finger must not stay on a panel that is gone.
void UpgradeTutorial::StartStep1() {
    StopListening();
    Show(step2Finger, false);
    PointAtPlotInView();
    Show(step1Finger, true);
    if (UpgradeSceneCamera* camera = upgradeSceneCamera.Get()) camera->canMove = false;
    UpgradeBrain::OnBuildFocused.Add(this, &UpgradeTutorial::CompleteStep1);
}

void UpgradeTutorial::CompleteStep1() {
    StopListening();
    Show(step1Finger, false);
    StartStep2();
}

void UpgradeTutorial::StartStep2() {
    UpgradeBrain::OnBuildBuyed.Add(this, &UpgradeTutorial::CompleteStep2);
    UpgradeBrain::OnBuildUnFocused.Add(this, &UpgradeTutorial::StartStep1);
    Show(step2Finger, true);
}

void UpgradeTutorial::CompleteStep2() {
    StopListening();
    Show(step2Finger, false);
    Engine::App::Current().GetPrefs().SetInt(DONE_KEY, 1);
}

// The plot nearest the camera's line of sight along the street: the first plot at an opening,
// the plot just left after a zoom-out (the camera keeps the x the focus gave it).
void UpgradeTutorial::PointAtPlotInView() {
    Engine::Object* finger = step1Finger.Get();
    auto* follower = finger ? finger->GetComponent<UI::ScreenFollower>() : nullptr;
    const UpgradeBrain* brain = UpgradeBrain::Instance();
    const UpgradeSceneCamera* camera = upgradeSceneCamera.Get();
    if (!follower || !brain || !camera) return;
    const float lookX = camera->GetTransform().Position().x - camera->lookBuildSlotOffset.x;
    IUpgradeable* nearest = nullptr;
    for (const auto& ref : brain->buildSlots) {
        IUpgradeable* slot = ref.Get();
        if (!slot) continue;
        const auto away = [lookX](const IUpgradeable& s) { return std::abs(s.GetTransform().Position().x - lookX); };
        if (!nearest || away(*slot) < away(*nearest)) nearest = slot;
    }
    if (nearest) follower->target = &nearest->GetObject();
}

void UpgradeTutorial::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<UpgradeTutorial>("UpgradeTutorial")
        .Field("step1Finger", &UpgradeTutorial::step1Finger)
        .Field("step2Finger", &UpgradeTutorial::step2Finger)
        .Field("upgradeSceneCamera", &UpgradeTutorial::upgradeSceneCamera);
}

}  // namespace Quillmoor::Core::Upgrade
