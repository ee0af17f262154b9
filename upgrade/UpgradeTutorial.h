#pragma once
// UpgradeTutorial: guides the first purchase in the city. The first opening while something is
// affordable shows a finger on a slot (panning off); focusing a slot swaps it for a finger on the
// building button; the first building bought ends the tutorial for good ("upgradeTutorial" = 1).
// Reopening before the end starts over at step 1; closing hides no finger.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace Quillmoor::Core::Upgrade {

class UpgradeSceneCamera;

class UpgradeTutorial final : public Engine::Component {
public:
    static constexpr const char* DONE_KEY = "upgradeTutorial";

    Engine::Ref<Engine::Object> step1Finger;
    Engine::Ref<Engine::Object> step2Finger;
    Engine::Ref<UpgradeSceneCamera> upgradeSceneCamera;

    void OnStoreOpened(bool toggle);

    void Awake() override;
    void OnDestroy() override;

private:
    void StartStep1();
    void CompleteStep1();
    void StartStep2();
    void CompleteStep2();
};

}  // namespace Quillmoor::Core::Upgrade
