/*
 * Gives the board's layers their names, then hands one registry to the static Bind of each
 * component type in turn. The registry is the only thing the calls share here, and nothing is
 * returned: the outcome is the filled registry and the defined layers. The types come from the
 * core, board, emergency, ui and upgrade folders, so this is a place where core code reaches up
 * into the folders above it. What a type registers, its name and its data fields, stays in its own
 * Bind.
 */
#include "core/GameComponents.h"

#include "board/AnimEventTrigger.h"
#include "board/BoardAdvisor.h"
#include "board/Car.h"
#include "board/CarBoneRotator.h"
#include "board/CarSelector.h"
#include "board/BoardLayout.h"
#include "board/CarSlot.h"
#include "board/CarSlotsBrain.h"
#include "board/ICar.h"
#include "board/LevelSenario.h"
#include "board/PatrolObstacle.h"
#include "board/TutorialBrain.h"
#include "board/TutorialBrain2.h"
#include "core/EventBrain.h"
#include "core/FocusPause.h"
#include "core/GameBrain.h"
#include "core/LevelBrain.h"
#include "core/PrefsBrain.h"
#include "core/SceneLoader.h"
#include "core/pool/PoolBrain.h"
#include "emergency/CameraFollower.h"
#include "emergency/CameraShake.h"
#include "emergency/Emergency.h"
#include "emergency/PathFollower.h"
#include "emergency/SirenLights.h"
#include "emergency/SoundBrain.h"
#include "ui/AudioToggle.h"
#include "ui/BalancePunch.h"
#include "ui/HintButton.h"
#include "ui/SaveNotice.h"
#include "ui/UIBrain.h"
#include "ui/ScreenFollower.h"
#include "ui/UITemplate.h"
#include "upgrade/BuildSlot.h"
#include "upgrade/IUpgradeable.h"
#include "upgrade/MoneyBrain.h"
#include "upgrade/UpgradeBrain.h"
#include "upgrade/UpgradeSceneCamera.h"
#include "upgrade/UpgradeTutorial.h"
#include "engine/scene/Layers.h"

namespace Quillmoor::Core {

void RegisterGameComponents(Engine::ComponentRegistry& registry) {
    // The layers the board's ray casts and contacts sort by.
    Engine::Layers::Define(CAR_LAYER, "Car");
    // Each layer has a number of its own: 8 for Car, 9 for Obstacle and 10 for BuildSlot. Two
    // names on one number could not be told apart by code that sorts hits by layer.
    Engine::Layers::Define(OBSTACLE_LAYER, "Obstacle");
    Engine::Layers::Define(BUILD_SLOT_LAYER, "BuildSlot");
    // A type that inherits is bound after its base, whose fields it copies.
    EventBrain::Bind(registry);
    GameBrain::Bind(registry);
    FocusPause::Bind(registry);
    PrefsBrain::Bind(registry);
    // LevelBrain registers its name and no fields, so its public members, such as currentLevel and
    // isLevelStarted, are run-time state and not template data. PrefsBrain does the same.
    Level::LevelBrain::Bind(registry);
    Pool::PoolBrain::Bind(registry);
    Sounds::SoundBrain::Bind(registry);
    GAME::Scripts::CameraFollower::Bind(registry);
    GAME::Scripts::CameraShake::Bind(registry);
    UI::HintButton::Bind(registry);
    UI::BalancePunch::Bind(registry);
    UI::UIBrain::Bind(registry);
    UI::UITemplate::Bind(registry);
    GAME::Scripts::ICar::Bind(registry);
    GAME::Scripts::Car::Bind(registry);
    GAME::Scripts::AnimEventTrigger::Bind(registry);
    GAME::Scripts::CarBoneRotator::Bind(registry);
    GAME::Scripts::Emergency::Bind(registry);
    GAME::Scripts::SirenLights::Bind(registry);
    GAME::Scripts::PathFollower::Bind(registry);
    GAME::Scripts::CarSelector::Bind(registry);
    GAME::Scripts::PatrolObstacle::Bind(registry);
    Money::MoneyBrain::Bind(registry);
    GAME::Scripts::CarSlot::Bind(registry);
    GAME::Scripts::CarSlotsBrain::Bind(registry);
    GAME::Scripts::LevelSenario::Bind(registry);
    GAME::Scripts::BoardAdvisor::Bind(registry);
    GAME::Scripts::BoardLayout::Bind(registry);
    GAME::Scripts::TutorialBrain::Bind(registry);
    GAME::Scripts::TutorialBrain2::Bind(registry);
    Upgrade::IUpgradeable::Bind(registry);
    Upgrade::BuildSlot::Bind(registry);
    Upgrade::UpgradeBrain::Bind(registry);
    Upgrade::UpgradeSceneCamera::Bind(registry);
    Upgrade::UpgradeTutorial::Bind(registry);
    UI::SaveNotice::Bind(registry);
    UI::AudioToggle::Bind(registry);
    UI::ScreenFollower::Bind(registry);
    // SceneLoader sits in the global namespace, so it needs no qualifier. Its Bind also registers
    // a field, targetFillImage, the bar it fills.
    SceneLoader::Bind(registry);
}

}  // namespace Quillmoor::Core
