#pragma once
// UIBrain: the UI manager. It comes up before the level manager, so that the first level's
// texts find it. It owns the main canvas, the move counter label, the button that opens the
// upgrade city and the emoji pop-ups over the ambulance and over bumped cars.
#include <string>
#include <vector>

#include "core/GlobalSettingsHolder.h"
#include "core/Manager.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace Engine {
class ComponentRegistry;
}

namespace Quillmoor::Core::UI {

class UIBrain : public Manager<UIBrain, ManagerSlot::UI> {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    static const Quillmoor::Core::UISettings* UISettings() { return GlobalSettingsHolder::UISettings(); }
    // The level number from which the city button shows.
    static constexpr int CITY_FROM_LEVEL = 3;

    // The money display flies its coins under it.
    Engine::Ref<Engine::Canvas> mainCanvas;
    // The ambulance's impatience pop-ups, one picked at random each time; and the bumped car's.
    std::vector<Engine::Ref<Engine::ClipPlayer>> ambulanceEmojies;
    Engine::Ref<Engine::ClipPlayer> angryEmoji;
    // The clip every emoji plays (data/Clips/<name>.json).
    std::string emojiClip;
    Engine::Ref<Engine::Object> upgradeSceneOpenButton;
    Engine::Ref<Engine::Object> upgradePanel;
    Engine::Ref<Engine::Object> gameplayPanel;
    // The move counter; the level's scenario writes it.
    Engine::Ref<Engine::Text> moveCountText;

    // Called once by GameBrain at start-up.
    void InitializeBrain();
    // The upgrade city opens from level number CITY_FROM_LEVEL on.
    void OnChangeLevel();

    // A pop-up over an object of the world, started over if it is still running. It stays over
    // the object's screen point while it plays (the object may move, the camera too).
    void ExecuteEmoji(Engine::Object& target, Engine::ClipPlayer* emoji);
    // Over the ambulance when it waits too long (a random one of the list).
    void ExcecuteAmbulanceEmoji(Engine::Object& targetAmbulance);
    // Over a car that bumped into another.
    void ExecuteAngryEmoji(Engine::Object& targetCar);

    void Start() override;
    void OnDestroy() override;
};

}  // namespace Quillmoor::Core::UI
