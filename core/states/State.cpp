/*
 * Raises a state's callbacks and keeps isStateEntered, by which Execute enters the state only
 * once.
 */
#include "core/states/State.h"

namespace Quillmoor::Core::States {

void State::BeforeEnter() { onBeforeEntered.Raise(); }

void State::Enter() {
    // Set before the callbacks, so a handler that calls Execute does not enter again.
    isStateEntered = true;
    BeforeEnter();
    onEntered.Raise();
}

void State::FixedExecute() { onFixedExecuted.Raise(); }

void State::Execute() {
    if (!isStateEntered) Enter();
    onExecuted.Raise();
}

void State::LateExecute() { onLateExecuted.Raise(); }

void State::Exit() {
    isStateEntered = false;
    onExited.Raise();
}

}  // namespace Quillmoor::Core::States
