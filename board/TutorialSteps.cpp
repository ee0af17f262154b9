/*
 * Runs the table of steps as a chain of event listeners. Start resolves the slot lists and waits
 * for the first step's opening event; Open then swaps which slots are unlocked and adds two
 * listeners, one that completes this step and one that opens the next. The index in `open` ties
 * this chain to the car-action listeners, which refresh the first car of whichever step is open.
 */
#include "board/TutorialSteps.h"

#include <cassert>
#include <string>
#include <utility>

#include "board/GameEvents.h"
#include "board/LevelSenario.h"
#include "engine/core/Log.h"

namespace GAME::Scripts {

namespace {

void Say(const std::string& text) { Engine::Log::Info("<color=purple>[Tutorial] " + text + "</color>"); }

}  // namespace

// A step's listeners are told apart by the address of the event field they were added for.
bool TutorialSteps::Start(Engine::Component& tutorial, const Engine::Ref<Engine::Animator>& hint,
                          std::vector<TutorialStep> table) {
    assert(!table.empty());
    owner = &tutorial;
    finger = &hint;
    steps = std::move(table);
    std::vector<TutorialSlots*> lists;
    for (const TutorialStep& step : steps) lists.push_back(step.slots);
    // The slot lists become slots once the board is built; with a broken board nothing starts.
    if (!TutorialSlots::ResolveAll(owner->GetObject(), lists)) return false;
    TutorialStep& first = steps.front();
    // The key is the address of a field inside `steps`, so the vector must not grow or be
    // reassigned while listeners are waiting, or Remove would look for a different key.
    Listen(*first.opensOn, &first.opensOn, &TutorialSteps::Open, 0);
    for (Engine::Event<>* end : {&GameEvents::OnCarMoveEnd, &GameEvents::OnCarMergeEnd, &GameEvents::OnCarHitEnd})
        Listen(*end, this, &TutorialSteps::RefreshOpenStep, NONE);
    return true;
}

void TutorialSteps::Listen(Engine::Event<>& event, const void* key, void (TutorialSteps::*handler)(size_t), size_t index) {
    event.Add(owner, [this, handler, index] { (this->*handler)(index); }, key);
}

void TutorialSteps::RefreshOpenStep(size_t) {
    // Before the first step opens there is no index to use, and a car's action changes nothing
    // here.
    if (open != NONE) steps[open].slots->RefreshFirstCar();
}

void TutorialSteps::Open(size_t index) {
    TutorialStep& step = steps[index];
    const std::string number = std::to_string(index + 1);
    step.opensOn->Remove(owner, &step.opensOn);
    if (!step.announcedLast) Say("Step " + number + " Executed");
    if (step.onOpen) step.onOpen(*owner);
    if (index == 0) {
        if (LevelSenario* senario = LevelSenario::Instance())
            if (CarSlotsBrain* area = senario->firstArea.Get()) LockArea(*area);
        Say("Step 1 All Slots settet to busy");
    } else {
        // Locked before this step's own slots are unlocked, so a slot listed in both steps ends up
        // open.
        steps[index - 1].slots->Lock();
    }
    step.slots->Unlock();
    open = index;
    // Triggers count from one: index 0 asks the animator for "step1".
    ShowFinger(*finger, *step.slots, "step" + number);
    if (step.announcedLast) Say("Step " + number + " Executed");
    Listen(*step.doneOn, &step.doneOn, &TutorialSteps::Complete, index);
    if (index + 1 < steps.size()) {
        TutorialStep& next = steps[index + 1];
        Listen(*next.opensOn, &next.opensOn, &TutorialSteps::Open, index + 1);
    }
}

void TutorialSteps::Complete(size_t index) {
    TutorialStep& step = steps[index];
    if (step.takesDone && !step.takesDone(*owner)) return;
    step.doneOn->Remove(owner, &step.doneOn);
    Say("Step " + std::to_string(index + 1) + " Completed");
    HideFinger(*finger);
    if (step.locksWhenDone) step.slots->Lock();
    if (step.onDone) step.onDone(*owner);
}

}  // namespace GAME::Scripts
