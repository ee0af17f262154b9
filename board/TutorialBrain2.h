#pragma once
// TutorialBrain2: the second tutorial level's script, on the board's object. It teaches
// merging and bumping in five steps, locking and unlocking the first area as TutorialBrain does:
//   step  starts on              unlocks      finger  done on
//   1     ambulance at start     step1Slots   step1   a merge starts (then step1Slots lock)
//   2     that merge's point     step2Slots   step2   a merge starts
//   3     that merge's point     step3Slots   step3   the first bump starts
//   4     that bump ended        step4Slots   step4   a merge starts
//   5     that merge's point     step5Slots   step5   a car starts moving
// Step 4 also shows wrongObject1 (the bump was not a merge) until the step is done or the
// level is decided. A second bump during step 3
// changes nothing. Whenever a car's action ends, the open step's first car is made pickable
// again. It stores only the open step; listeners it leaves behind die with it.
#include "board/TutorialSlots.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace GAME::Scripts {

class TutorialBrain2 : public Engine::Component {
public:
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

    // The step whose slots are open; null before step 1.
    const TutorialSlots* openStep = nullptr;

    void Awake() override;
    void OnDestroy() override;
    // On the end of any car's action: the open step's first car stays pickable.
    void RefreshOpenStep();

    void ExecuteStep1();
    void CompleteStep1();
    void ExecuteStep2();
    void CompleteStep2();
    void ExecuteStep3();
    void CompleteStep3();
    void ExecuteStep4();
    void CompleteStep4();
    void ExecuteStep5();
    void CompleteStep5();

private:
    void HideWrongBanner();
};

}  // namespace GAME::Scripts
