/*
 * Supplies the tutorial's content and leaves running it to TutorialSteps: Bind registers the slot
 * lists and the finger, and Awake hands them over with the events that open and finish each step.
 */
#include "board/TutorialBrain.h"

#include "board/GameEvents.h"
#include "engine/assets/ComponentRegistry.h"

namespace GAME::Scripts {

void TutorialBrain::Awake() {
    // Car moves chain the last three steps: the start of one move finishes step 2 and its end
    // opens step 3, then the start of the next finishes step 3 and its end opens step 4.
    steps.Start(*this, fingerAnimator,
                {{.slots = &step1Slots,
                  .opensOn = &GameEvents::OnEmergencyReachedStartpoint,
                  .doneOn = &GameEvents::OnEmergencyStartPath,
                  .locksWhenDone = true},
                 {.slots = &step2Slots,
                  .opensOn = &GameEvents::OnEmergencyCompletePath,
                  .doneOn = &GameEvents::OnCarMoveStart,
                  .announcedLast = true},
                 {.slots = &step3Slots, .opensOn = &GameEvents::OnCarMoveEnd, .doneOn = &GameEvents::OnCarMoveStart},
                 {.slots = &step4Slots, .opensOn = &GameEvents::OnCarMoveEnd, .doneOn = &GameEvents::OnCarMoveStart}});
}

void TutorialBrain::Bind(Engine::ComponentRegistry& registry) {
    // The tutorials' step lists are grid coordinates of the first area: [[1, 3], [2, 3]].
    registry.Register<TutorialBrain>("TutorialBrain")
        .Field("step1Slots", &TutorialBrain::step1Slots)
        .Field("step2Slots", &TutorialBrain::step2Slots)
        .Field("step3Slots", &TutorialBrain::step3Slots)
        .Field("step4Slots", &TutorialBrain::step4Slots)
        .Field("fingerAnimator", &TutorialBrain::fingerAnimator);
}

}  // namespace GAME::Scripts
