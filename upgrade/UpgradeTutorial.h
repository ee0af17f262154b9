#pragma once
// UpgradeTutorial: guides the first purchase in the city.
//   step 1  the first opening while something is affordable: a finger on the plot the camera
//           looks at, following it on the screen (its ScreenFollower), panning off; focusing a
//           plot ends the step
//   step 2  a finger on the building button, inside the panel, so it goes where the panel goes;
//           the first building bought ends the tutorial for good ("upgradeTutorial" = 1), and
//           leaving the plot without buying goes back to step 1 on the plot just left (panning
//           comes back with the zoom-out, as it always does)
// Reopening before the end starts over at step 1; closing hides no finger.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace Engine {
class ComponentRegistry;
}

namespace Quillmoor::Core::Upgrade {

class UpgradeSceneCamera;

class UpgradeTutorial final : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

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
    // Drops every step's listener: a step starts from no other step's leftovers.
    void StopListening();
    void PointAtPlotInView();
};

}  // namespace Quillmoor::Core::Upgrade
