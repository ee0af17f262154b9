/*
 * Describes five steps as a table of slots, events and small callbacks for TutorialSteps to run,
 * and adds a flag that lets one bump through and a warning banner. Step 4 shows the banner;
 * finishing that step, winning or losing hides it. Awake subscribes to the two end states and
 * OnDestroy unsubscribes.
 */
#include "board/TutorialBrain2.h"

#include "board/GameEvents.h"
#include "core/states/LevelFailedState.h"
#include "core/states/LevelSuccessState.h"
#include "engine/assets/ComponentRegistry.h"

namespace GAME::Scripts {

void TutorialBrain2::Awake() {
    const bool started = steps.Start(
        *this, fingerAnimator,
        {{.slots = &step1Slots,
          .opensOn = &GameEvents::OnEmergencyReachedStartpoint,
          .doneOn = &GameEvents::OnCarMergeStart,
          .locksWhenDone = true},
         // At the merge point: the merged car stands in its slot and is locked with the list.
         {.slots = &step2Slots,
          .opensOn = &GameEvents::OnCarMergeEnd,
          .doneOn = &GameEvents::OnCarMergeStart,
          .announcedLast = true},
         // Only the first bump counts; it stays off the event afterwards.
         {.slots = &step3Slots,
          .opensOn = &GameEvents::OnCarMergeEnd,
          .doneOn = &GameEvents::OnCarHitStart,
          .takesDone =
              [](Engine::Component& tutorial) {
                  // The callback captures nothing and gets the component by its base type; the
                  // cast holds because Start was given `*this`.
                  auto& self = static_cast<TutorialBrain2&>(tutorial);
                  // The first bump finds the flag false, sets it and returns true; a second finds
                  // it true and returns false.
                  if (self.isCarHitted) return false;
                  self.isCarHitted = true;
                  return true;
              }},
         {.slots = &step4Slots,
          .opensOn = &GameEvents::OnCarHitEnd,
          .doneOn = &GameEvents::OnCarMergeStart,
          .onOpen =
              [](Engine::Component& tutorial) {
                  auto& self = static_cast<TutorialBrain2&>(tutorial);
                  if (Engine::Object* wrong = self.wrongObject1.Get()) wrong->SetActive(true);
                  self.isCarHitted = false;
              },
          .onDone = [](Engine::Component& tutorial) { static_cast<TutorialBrain2&>(tutorial).HideWrongBanner(); }},
         {.slots = &step5Slots, .opensOn = &GameEvents::OnCarMergeEnd, .doneOn = &GameEvents::OnCarMoveStart}});
    // Without running steps, step 4 can't raise the banner, so nothing has to be taken down when
    // the level ends.
    if (!started) return;
    // The banner of step 4 never outlives the play: a won or lost level takes it down.
    if (auto* success = Quillmoor::Core::States::LevelSuccessState::Instance())
        success->LevelSuccess_OnEntered.Add(this, &TutorialBrain2::HideWrongBanner);
    if (auto* failed = Quillmoor::Core::States::LevelFailedState::Instance())
        failed->LevelFailed_OnEntered.Add(this, &TutorialBrain2::HideWrongBanner);
}

// Runs whether or not Awake got as far as subscribing, so Remove has to accept a handler that was
// never added.
void TutorialBrain2::OnDestroy() {
    if (auto* success = Quillmoor::Core::States::LevelSuccessState::Instance())
        success->LevelSuccess_OnEntered.Remove(this, &TutorialBrain2::HideWrongBanner);
    if (auto* failed = Quillmoor::Core::States::LevelFailedState::Instance())
        failed->LevelFailed_OnEntered.Remove(this, &TutorialBrain2::HideWrongBanner);
}

// Reached from the end of step 4 and from both end states, so it can run more than once, or before
// the banner was ever shown.
void TutorialBrain2::HideWrongBanner() {
    if (Engine::Object* wrong = wrongObject1.Get()) wrong->SetActive(false);
}

// `isCarHitted` can be set by data too: it has to begin false, or step 3 accepts no bump.
void TutorialBrain2::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<TutorialBrain2>("TutorialBrain2")
        .Field("step1Slots", &TutorialBrain2::step1Slots)
        .Field("step2Slots", &TutorialBrain2::step2Slots)
        .Field("step3Slots", &TutorialBrain2::step3Slots)
        .Field("step4Slots", &TutorialBrain2::step4Slots)
        .Field("step5Slots", &TutorialBrain2::step5Slots)
        .Field("wrongObject1", &TutorialBrain2::wrongObject1)
        .Field("wrongObject2", &TutorialBrain2::wrongObject2)
        .Field("fingerAnimator", &TutorialBrain2::fingerAnimator)
        .Field("isCarHitted", &TutorialBrain2::isCarHitted);
}

}  // namespace GAME::Scripts
