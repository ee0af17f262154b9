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

// A tutorial row of the screen template: { "tutorialType": "TapToPlay", "tutorialObject": { "ref": id } }.
template <>
struct Engine::FieldReader<Quillmoor::Core::UI::TutorialReference> {
    static Quillmoor::Core::UI::TutorialReference Read(const DataReader& r, const SpawnContext& context) {
        r.OnlyFields({"tutorialType", "tutorialObject"});
        Quillmoor::Core::UI::TutorialReference row;
        row.tutorialType = r.Get<::Enum_Tutorials>("tutorialType");
        row.tutorialObject = FieldReader<Ref<Object>>::Read(r.Field("tutorialObject"), context);
        return row;
    }
};

namespace Quillmoor::Core {
namespace {

void RegisterCityComponents(Engine::ComponentRegistry& registry) {
    using namespace Upgrade;
    registry.Register<IUpgradeable>("IUpgradeable")
        .Field("BuildType", &IUpgradeable::BuildType)
        .Field("VehicleType", &IUpgradeable::VehicleType)
        .Field("CurrentVehicleCount", &IUpgradeable::CurrentVehicleCount)
        .Field("slotId", &IUpgradeable::id);  // "id" names the component in a template
    registry.Register<BuildSlot>("BuildSlot")
        .Inherit<IUpgradeable>()
        .Field("rewardText", &BuildSlot::rewardText)
        .Field("rewardParent", &BuildSlot::rewardParent)
        .Method("Claim", &BuildSlot::Claim);
    registry.Register<UpgradeBrain>("UpgradeBrain")
        .Check(&UpgradeBrain::CheckSlotIds)
        .Field("upgradeScene", &UpgradeBrain::upgradeScene)
        .Field("upgradeNotificationBadge", &UpgradeBrain::upgradeNotificationBadge)
        .Field("upgradeSceneCamera", &UpgradeBrain::upgradeSceneCamera)
        .Field("upgradeSceneCanvas", &UpgradeBrain::upgradeSceneCanvas)
        .Field("gameplayCanvas", &UpgradeBrain::gameplayCanvas)
        .Field("upgradeButtonsObject", &UpgradeBrain::upgradeButtonsObject)
        .Field("coinParticle", &UpgradeBrain::coinParticle)
        .Field("vehicleCoinParticles", &UpgradeBrain::vehicleCoinParticles)
        .Field("vehicleButton", &UpgradeBrain::vehicleButton)
        .Field("vehicleImage", &UpgradeBrain::vehicleImage)
        .Field("vehicleLevelSlider", &UpgradeBrain::vehicleLevelSlider)
        .Field("vehicleIncomeText", &UpgradeBrain::vehicleIncomeText)
        .Field("vehicleUpgradeCostText", &UpgradeBrain::vehicleUpgradeCostText)
        .Field("buildButton", &UpgradeBrain::buildButton)
        .Field("buildImage", &UpgradeBrain::buildImage)
        .Field("buildLevelSlider", &UpgradeBrain::buildLevelSlider)
        .Field("buildIncomeText", &UpgradeBrain::buildIncomeText)
        .Field("buildUpgradeCostText", &UpgradeBrain::buildUpgradeCostText)
        .Field("cityMoneyText", &UpgradeBrain::cityMoneyText)
        .Field("buildSlots", &UpgradeBrain::buildSlots)
        .Method("SetActiveUpgradeScene", &UpgradeBrain::SetActiveUpgradeScene)
        .Method("UpgradeBuild", &UpgradeBrain::UpgradeBuild)
        .Method("UpgradeVehicle", &UpgradeBrain::UpgradeVehicle)
        .Method("ToggleBusy", &UpgradeBrain::ToggleBusy);
    registry.Register<UpgradeSceneCamera>("UpgradeSceneCamera")
        .Field("canMove", &UpgradeSceneCamera::canMove)
        .Field("sensitivity", &UpgradeSceneCamera::sensitivity)
        .Field("minMaxPositions", &UpgradeSceneCamera::minMaxPositions)
        .Field("buildSlotMask", &UpgradeSceneCamera::buildSlotMask)
        .Field("lookBuildSlotOffset", &UpgradeSceneCamera::lookBuildSlotOffset)
        .Field("camera", &UpgradeSceneCamera::camera)
        .Field("canFocusBuild", &UpgradeSceneCamera::canFocusBuild);
    registry.Register<UpgradeTutorial>("UpgradeTutorial")
        .Field("step1Finger", &UpgradeTutorial::step1Finger)
        .Field("step2Finger", &UpgradeTutorial::step2Finger)
        .Field("upgradeSceneCamera", &UpgradeTutorial::upgradeSceneCamera);
    registry.Register<UI::SaveNotice>("SaveNotice")
        .Field("notice", &UI::SaveNotice::notice)
        .Field("label", &UI::SaveNotice::label);
    registry.Register<UI::AudioToggle>("AudioToggle")
        .Field("soundOn", &UI::AudioToggle::soundOn)
        .Field("soundOff", &UI::AudioToggle::soundOff);
    registry.Register<UI::ScreenFollower>("ScreenFollower")
        .Field("target", &UI::ScreenFollower::target)
        .Field("worldOffset", &UI::ScreenFollower::worldOffset);
}

}  // namespace

void RegisterGameComponents(Engine::ComponentRegistry& registry) {
    // The layers the board's ray casts and contacts sort by.
    Engine::Layers::Define(CAR_LAYER, "Car");
    Engine::Layers::Define(OBSTACLE_LAYER, "Obstacle");
    Engine::Layers::Define(BUILD_SLOT_LAYER, "BuildSlot");
    registry.Register<EventBrain>("EventBrain");
    registry.Register<GameBrain>("GameBrain");
    registry.Register<FocusPause>("FocusPause");
    registry.Register<PrefsBrain>("PrefsBrain");
    registry.Register<Level::LevelBrain>("LevelBrain");
    registry.Register<Pool::PoolBrain>("PoolBrain");
    registry.Register<Sounds::SoundBrain>("SoundBrain");
    registry.Register<GAME::Scripts::CameraFollower>("CameraFollower")
        .Field("offset", &GAME::Scripts::CameraFollower::offset)
        .Field("canFollowX", &GAME::Scripts::CameraFollower::canFollowX)
        .Field("canFollow", &GAME::Scripts::CameraFollower::canFollow)
        .Field("frameBoard", &GAME::Scripts::CameraFollower::frameBoard)
        .Field("marginSides", &GAME::Scripts::CameraFollower::marginSides)
        .Field("marginBottom", &GAME::Scripts::CameraFollower::marginBottom)
        .Field("marginTop", &GAME::Scripts::CameraFollower::marginTop);
    registry.Register<GAME::Scripts::CameraShake>("CameraShake")
        .Field("amplitude", &GAME::Scripts::CameraShake::amplitude)
        .Field("duration", &GAME::Scripts::CameraShake::duration)
        .Field("frequency", &GAME::Scripts::CameraShake::frequency);
    registry.Register<UI::HintButton>("HintButton")
        .Field("button", &UI::HintButton::button)
        .Field("background", &UI::HintButton::background)
        .Field("priceText", &UI::HintButton::priceText)
        .Field("readyColor", &UI::HintButton::readyColor)
        .Field("greyColor", &UI::HintButton::greyColor)
        .Method("BuyHint", &UI::HintButton::BuyHint);
    registry.Register<UI::BalancePunch>("BalancePunch")
        .Field("target", &UI::BalancePunch::target)
        .Field("punchScale", &UI::BalancePunch::punchScale)
        .Field("punchSeconds", &UI::BalancePunch::punchSeconds);
    registry.Register<UI::UIBrain>("UIBrain")
        .Field("mainCanvas", &UI::UIBrain::mainCanvas)
        .Field("ambulanceEmojies", &UI::UIBrain::ambulanceEmojies)
        .Field("angryEmoji", &UI::UIBrain::angryEmoji)
        .Field("emojiClip", &UI::UIBrain::emojiClip)
        .Field("upgradeSceneOpenButton", &UI::UIBrain::upgradeSceneOpenButton)
        .Field("upgradePanel", &UI::UIBrain::upgradePanel)
        .Field("gameplayPanel", &UI::UIBrain::gameplayPanel)
        .Field("moveCountText", &UI::UIBrain::moveCountText);
    registry.Register<UI::UITemplate>("UITemplate")
        .Field("mainMenuParent", &UI::UITemplate::mainMenuParent)
        .Field("gameplayParent", &UI::UITemplate::gameplayParent)
        .Field("failParent", &UI::UITemplate::failParent)
        .Field("successParent", &UI::UITemplate::successParent)
        .Field("pauseParent", &UI::UITemplate::pauseParent)
        .Field("defaultParent", &UI::UITemplate::defaultParent)
        .Field("levelTexts", &UI::UITemplate::levelTexts)
        .Field("tutorialReferences", &UI::UITemplate::tutorialReferences)
        .Field("stars", &UI::UITemplate::stars)
        .Field("failReason", &UI::UITemplate::failReason)
        .Method("PauseButton", &UI::UITemplate::PauseButton)
        .Method("ResumeButton", &UI::UITemplate::ResumeButton)
        .Method("NextLevelButton", &UI::UITemplate::NextLevelButton)
        .Method("RestartButton", &UI::UITemplate::RestartButton)
        .Method("StartLevelButton", &UI::UITemplate::StartLevelButton)
        .Method("ToggleAudio", &UI::UITemplate::ToggleAudio);
    registry.Register<GAME::Scripts::ICar>("ICar")
        .Field("carColor", &GAME::Scripts::ICar::carColor)
        .Field("carType", &GAME::Scripts::ICar::carType)
        .Field("mySlot", &GAME::Scripts::ICar::mySlot)
        .Field("carBody", &GAME::Scripts::ICar::carBody);
    registry.Register<GAME::Scripts::Car>("Car")
        .Inherit<GAME::Scripts::ICar>()
        .Field("mergeAnimator", &GAME::Scripts::Car::mergeAnimator)
        .Method("CompleteHitOtherCar", &GAME::Scripts::Car::CompleteHitOtherCar);
    registry.Register<GAME::Scripts::AnimEventTrigger>("AnimEventTrigger")
        .Field("myCar", &GAME::Scripts::AnimEventTrigger::myCar)
        .Method("OnMergePoint", &GAME::Scripts::AnimEventTrigger::OnMergePoint)
        .Method("OnNextCarPoint", &GAME::Scripts::AnimEventTrigger::OnNextCarPoint)
        .Method("OnMergeCompleted", &GAME::Scripts::AnimEventTrigger::OnMergeCompleted);
    registry.Register<GAME::Scripts::CarBoneRotator>("CarBoneRotator")
        .Field("targetBone", &GAME::Scripts::CarBoneRotator::targetBone);
    registry.Register<GAME::Scripts::Emergency>("Emergency")
        .Inherit<GAME::Scripts::ICar>()
        .Field("idle", &GAME::Scripts::Emergency::idle)
        .Field("toFront", &GAME::Scripts::Emergency::toFront)
        .Field("toBack", &GAME::Scripts::Emergency::toBack)
        .Field("toLeft", &GAME::Scripts::Emergency::toLeft)
        .Field("toRight", &GAME::Scripts::Emergency::toRight)
        .Field("fromLeft", &GAME::Scripts::Emergency::fromLeft)
        .Field("fromRight", &GAME::Scripts::Emergency::fromRight)
        .Field("animator", &GAME::Scripts::Emergency::animator)
        .Field("hitAnimator", &GAME::Scripts::Emergency::hitAnimator)
        .Method("CompleteHitOtherCar", &GAME::Scripts::Emergency::CompleteHitOtherCar);
    registry.Register<GAME::Scripts::SirenLights>("SirenLights")
        .Field("ambulance", &GAME::Scripts::SirenLights::ambulance)
        .Field("leftLamp", &GAME::Scripts::SirenLights::leftLamp)
        .Field("rightLamp", &GAME::Scripts::SirenLights::rightLamp)
        .Field("leftColor", &GAME::Scripts::SirenLights::leftColor)
        .Field("rightColor", &GAME::Scripts::SirenLights::rightColor)
        .Field("dimLevel", &GAME::Scripts::SirenLights::dimLevel)
        .Field("flashPeriod", &GAME::Scripts::SirenLights::flashPeriod);
    registry.Register<GAME::Scripts::PathFollower>("PathFollower")
        .Field("followedPath", &GAME::Scripts::PathFollower::followedPath)
        .Field("endOfPathInstruction", &GAME::Scripts::PathFollower::endOfPathInstruction)
        .Field("speed", &GAME::Scripts::PathFollower::speed)
        .Field("bypassRaycast", &GAME::Scripts::PathFollower::bypassRaycast);
    registry.Register<GAME::Scripts::CarSelector>("CarSelector")
        .Field("carLayer", &GAME::Scripts::CarSelector::carLayer)
        .Field("mainCamera", &GAME::Scripts::CarSelector::mainCamera);
    registry.Register<GAME::Scripts::PatrolObstacle>("PatrolObstacle")
        .Field("targetSlots", &GAME::Scripts::PatrolObstacle::targetSlots)
        .Field("speed", &GAME::Scripts::PatrolObstacle::speed);
    registry.Register<Money::MoneyBrain>("MoneyBrain").Field("moneyText", &Money::MoneyBrain::moneyText);
    registry.Register<GAME::Scripts::CarSlot>("CarSlot")
        .Field("myCoords", &GAME::Scripts::CarSlot::myCoords)
        .Field("myCar", &GAME::Scripts::CarSlot::myCar)
        .Field("canSpawnOnAwake", &GAME::Scripts::CarSlot::canSpawnOnAwake)
        .Field("cameraFreePoint", &GAME::Scripts::CarSlot::cameraFreePoint)
        .Field("canMoveCar", &GAME::Scripts::CarSlot::canMoveCar);
    registry.Register<GAME::Scripts::CarSlotsBrain>("CarSlotsBrain")
        .Field("carSlots", &GAME::Scripts::CarSlotsBrain::carSlots)
        .Field("allSlots", &GAME::Scripts::CarSlotsBrain::allSlots)
        .Field("rowCount", &GAME::Scripts::CarSlotsBrain::rowCount)
        .Field("columnCount", &GAME::Scripts::CarSlotsBrain::columnCount)
        .Field("spaceRow", &GAME::Scripts::CarSlotsBrain::spaceRow)
        .Field("spaceColumn", &GAME::Scripts::CarSlotsBrain::spaceColumn);
    registry.Register<GAME::Scripts::LevelSenario>("LevelSenario")
        .Field("firstArea", &GAME::Scripts::LevelSenario::firstArea)
        .Field("secondArea", &GAME::Scripts::LevelSenario::secondArea);
    registry.Register<GAME::Scripts::BoardAdvisor>("BoardAdvisor")
        .Field("fingerAnimator", &GAME::Scripts::BoardAdvisor::fingerAnimator);
    registry.Register<GAME::Scripts::BoardLayout>("BoardLayout").Field("areas", &GAME::Scripts::BoardLayout::source);
    // The tutorials' step lists are grid coordinates of the first area: [[1, 3], [2, 3]].
    registry.Register<GAME::Scripts::TutorialBrain>("TutorialBrain")
        .Field("step1Slots", &GAME::Scripts::TutorialBrain::step1Slots)
        .Field("step2Slots", &GAME::Scripts::TutorialBrain::step2Slots)
        .Field("step3Slots", &GAME::Scripts::TutorialBrain::step3Slots)
        .Field("step4Slots", &GAME::Scripts::TutorialBrain::step4Slots)
        .Field("fingerAnimator", &GAME::Scripts::TutorialBrain::fingerAnimator);
    registry.Register<GAME::Scripts::TutorialBrain2>("TutorialBrain2")
        .Field("step1Slots", &GAME::Scripts::TutorialBrain2::step1Slots)
        .Field("step2Slots", &GAME::Scripts::TutorialBrain2::step2Slots)
        .Field("step3Slots", &GAME::Scripts::TutorialBrain2::step3Slots)
        .Field("step4Slots", &GAME::Scripts::TutorialBrain2::step4Slots)
        .Field("step5Slots", &GAME::Scripts::TutorialBrain2::step5Slots)
        .Field("wrongObject1", &GAME::Scripts::TutorialBrain2::wrongObject1)
        .Field("wrongObject2", &GAME::Scripts::TutorialBrain2::wrongObject2)
        .Field("fingerAnimator", &GAME::Scripts::TutorialBrain2::fingerAnimator)
        .Field("isCarHitted", &GAME::Scripts::TutorialBrain2::isCarHitted);
    RegisterCityComponents(registry);
    registry.Register<SceneLoader>("SceneLoader").Field("targetFillImage", &SceneLoader::targetFillImage);
}

}  // namespace Quillmoor::Core
