#pragma once
// TutorialBrain2: the second tutorial level's script, on the board's object. It teaches
// merging and bumping in five steps (see TutorialSteps):
//   step  opens on              unlocks      done on
//   1     ambulance at start    step1Slots   a merge starts (then step1Slots lock)
//   2     that merge's point    step2Slots   a merge starts
//   3     that merge's point    step3Slots   the first bump starts
//   4     that bump ended       step4Slots   a merge starts
//   5     that merge's point    step5Slots   a car starts moving
// Step 4 also shows wrongObject1 (the bump was not a merge) until the step is done or the
// level is decided. A second bump during step 3 changes nothing.
#include "board/TutorialSlots.h"
#include "board/TutorialSteps.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace Engine {
class ComponentRegistry;
}

namespace GAME::Scripts {

class TutorialBrain2 : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    TutorialSlots step1Slots;
    TutorialSlots step2Slots;
    TutorialSlots step3Slots;
    TutorialSlots step4Slots;
    TutorialSlots step5Slots;
    // Shown while step 4 is open.
    Engine::Ref<Engine::Object> wrongObject1;
    // Kept for authoring; no step shows it.
    Engine::Ref<Engine::Object> wrongObject2;
    // Triggers "step1" to "step5" show a step's gesture, "idle" hides it.
    Engine::Ref<Engine::Animator> fingerAnimator;
    // The bump of step 3 has started; cleared when step 4 starts.
    bool isCarHitted = false;

    void Awake() override;
    void OnDestroy() override;

private:
    void HideWrongBanner();

    TutorialSteps steps;
};

}  // namespace GAME::Scripts
