/*
 * Owns the six states and passes the ticks on to the current one; until SetState has chosen one,
 * they do nothing.
 */
#include "core/states/StateBrain.h"

#include "core/states/CutSceneState.h"
#include "core/states/GamePlayState.h"
#include "core/states/LevelFailedState.h"
#include "core/states/LevelSuccessState.h"
#include "core/states/MainMenuState.h"
#include "core/states/PauseState.h"

namespace Quillmoor::Core::States {

StateBrain::StateBrain() {
    _states.push_back(std::make_unique<MainMenuState>());
    _states.push_back(std::make_unique<GamePlayState>());
    _states.push_back(std::make_unique<PauseState>());
    _states.push_back(std::make_unique<CutSceneState>());
    _states.push_back(std::make_unique<LevelSuccessState>());
    _states.push_back(std::make_unique<LevelFailedState>());
}

void StateBrain::SetState(State* newState) {
    // Runs even if the old state never had its first tick, so onExited can come without onEntered.
    if (_currentState) _currentState->Exit();
    _previousState = _currentState;
    _currentState = newState;
    // Handlers see both pointers updated, but the new state is not entered yet.
    OnStateChanged.Raise();
}

void StateBrain::UpdateState() {
    if (_currentState) _currentState->Execute();
}

void StateBrain::FixedUpdateState() {
    if (_currentState) _currentState->FixedExecute();
}

void StateBrain::LateUpdateState() {
    if (_currentState) _currentState->LateExecute();
}

void StateBrain::ExitState() {
    // The state stays current with its flag cleared, so the next UpdateState enters it again.
    if (_currentState) _currentState->Exit();
}

}  // namespace Quillmoor::Core::States
