#pragma once
// TutorialBrain: the first tutorial level's script, on the board's object. It teaches moving
// cars out of the ambulance's way in four steps. When the ambulance has driven into its start
// slot it locks the whole first area, then unlocks one step's slots at a time, shows the finger
// hint and waits for the puzzle event that proves the player did it:
//   step  starts on              unlocks      finger  done on
//   1     ambulance at start     step1Slots   step1   the ambulance starts a path
//   2     ambulance drove it     step2Slots   step2   a car starts moving
//   3     that move ended        step3Slots   step3   a car starts moving
//   4     that move ended        step4Slots   step4   a car starts moving
// Each step unlocks its list after locking the previous one; after step 4 its slots stay open
// and the rest of the area stays locked. Every handler takes itself off its event first; a
// handler added while that same event is being raised waits for its next raise. Whenever a
// car's action ends, the open step's first car is made pickable again (it may have come into
// its slot after the unlock). It stores only the open step; listeners it leaves behind die with it.
#include "board/TutorialSlots.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace GAME::Scripts {

class TutorialBrain : public Engine::Component {
public:
    TutorialSlots step1Slots;
    TutorialSlots step2Slots;
    TutorialSlots step3Slots;
    TutorialSlots step4Slots;
    // Triggers "step1" to "step4" show a step's gesture, "idle" hides it.
    Engine::Ref<Engine::Animator> fingerAnimator;

    // The step whose slots are open; null before step 1.
    const TutorialSlots* openStep = nullptr;

    void Awake() override;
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
};

}  // namespace GAME::Scripts
