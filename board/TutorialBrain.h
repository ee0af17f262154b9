#pragma once
// TutorialBrain: the first tutorial level's script, on the board's object. It teaches moving
// cars out of the ambulance's way in four steps (see TutorialSteps):
//   step  opens on              unlocks      done on
//   1     ambulance at start    step1Slots   the ambulance starts a path (then step1Slots lock)
//   2     ambulance drove it    step2Slots   a car starts moving
//   3     that move ended       step3Slots   a car starts moving
//   4     that move ended       step4Slots   a car starts moving
#include "board/TutorialSlots.h"
#include "board/TutorialSteps.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class ComponentRegistry;
}

namespace GAME::Scripts {

class TutorialBrain : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    TutorialSlots step1Slots;
    TutorialSlots step2Slots;
    TutorialSlots step3Slots;
    TutorialSlots step4Slots;
    // Triggers "step1" to "step4" show a step's gesture, "idle" hides it.
    Engine::Ref<Engine::Animator> fingerAnimator;

    void Awake() override;

private:
    TutorialSteps steps;
};

}  // namespace GAME::Scripts
