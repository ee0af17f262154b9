#pragma once
// StateBrain: the game's state machine. SetState exits the current state and makes the new one
// current without entering it; the new state enters at its next per-frame tick. Any state may
// follow any other.
#include <memory>
#include <vector>

#include "core/states/State.h"

namespace Quillmoor::Core::States {

class StateBrain {
public:
    // Creates the six states: main menu, gameplay, pause, cut scene, level success, level failed.
    StateBrain();

    void SetState(State* newState);
    void UpdateState();
    void FixedUpdateState();
    void LateUpdateState();
    void ExitState();

    State* CurrentState() const { return _currentState; }
    State* PreviousState() const { return _previousState; }

    StateHandler OnStateChanged;

private:
    State* _previousState = nullptr;
    State* _currentState = nullptr;
    std::vector<std::unique_ptr<State>> _states;
};

}  // namespace Quillmoor::Core::States
