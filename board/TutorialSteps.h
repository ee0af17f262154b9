#pragma once
// TutorialSteps: a tutorial level's script, run from its table of steps. The tutorial's component
// holds it and hands it the table when it wakes. Each step, in turn:
//   opens    on its opensOn event (the first when the ambulance has driven into its start slot):
//            locks what was open before (the whole first area for the first step, else the
//            previous step's slots), unlocks its own slots and shows the finger's "step<n>"
//   is done  on its doneOn event, the puzzle event that proves the player did it: hides the finger
// The next step's opensOn listener is added as a step opens, after its doneOn one. The last
// step's slots stay open and the rest of the area stays locked. Every handler takes itself off
// its event first; a handler added while that same event is being raised waits for its next
// raise. Whenever a car's action ends, the open step's first car is made pickable again (it may
// have come into its slot after the unlock). The listeners belong to the tutorial's component and
// die with it. Log lines: "Step <n> Executed" as a step opens, "Step 1 All Slots settet to busy"
// once the area is locked, "Step <n> Completed" when a step is done.
#include <cstddef>
#include <vector>

#include "board/TutorialSlots.h"
#include "engine/anim/Animator.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace GAME::Scripts {

struct TutorialStep {
    // A field of the tutorial's component; its first slot holds the car to swipe.
    TutorialSlots* slots = nullptr;
    Engine::Event<>* opensOn = nullptr;
    Engine::Event<>* doneOn = nullptr;
    // Logs "Executed" once its finger shows rather than before its slots change.
    bool announcedLast = false;
    // Locks its own slots as soon as it is done, not only when the next step opens.
    bool locksWhenDone = false;
    // Runs after the "Executed" line, before the slots change.
    void (*onOpen)(Engine::Component& tutorial) = nullptr;
    // Asked first when doneOn is raised: false leaves the step open and listening.
    bool (*takesDone)(Engine::Component& tutorial) = nullptr;
    // Runs last when the step is done.
    void (*onDone)(Engine::Component& tutorial) = nullptr;
};

class TutorialSteps {
public:
    // Resolves every step's slots on the tutorial's board and waits for the first step; false
    // (nothing waits) when the board's build has already failed. `tutorial` holds this object and
    // `hint` (its finger animator field), so both live as long as it does.
    bool Start(Engine::Component& tutorial, const Engine::Ref<Engine::Animator>& hint, std::vector<TutorialStep> table);

private:
    static constexpr size_t NONE = static_cast<size_t>(-1);

    void Open(size_t index);
    void Complete(size_t index);
    // On the end of any car's action: the open step's first car stays pickable (no index).
    void RefreshOpenStep(size_t);
    // Every listener of the steps is one handler of this kind, on the tutorial as its owner, so
    // that the program holds one kind of callable for them all.
    void Listen(Engine::Event<>& event, const void* key, void (TutorialSteps::*handler)(size_t), size_t index);

    Engine::Component* owner = nullptr;
    const Engine::Ref<Engine::Animator>* finger = nullptr;
    std::vector<TutorialStep> steps;
    // The step whose slots are open; NONE before the first.
    size_t open = NONE;
};

}  // namespace GAME::Scripts
