/*
 * Listens for focus changes from Awake until OnDestroy, and moves the state machine from play to
 * pause when focus is lost.
 */
#include "core/FocusPause.h"

#include "core/GameBrain.h"
#include "core/states/GamePlayState.h"
#include "core/states/PauseState.h"
#include "engine/app/App.h"
#include "engine/assets/ComponentRegistry.h"

namespace Quillmoor::Core {

void FocusPause::Awake() { Engine::App::Current().OnFocusChanged.Add(this, &FocusPause::OnFocusChanged); }

void FocusPause::OnDestroy() {
    // The app may already be gone when the component is destroyed, so it is checked before use.
    if (Engine::App::HasCurrent()) Engine::App::Current().OnFocusChanged.Remove(this, &FocusPause::OnFocusChanged);
}

void FocusPause::OnFocusChanged(bool focused) {
    GameBrain* brain = GameBrain::Instance();
    if (focused || !brain) return;
    // A second loss of focus finds the pause state and does nothing.
    if (brain->GetStateBrain().CurrentState() == States::GamePlayState::Instance())
        brain->SetState(States::PauseState::Instance());
}

void FocusPause::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<FocusPause>("FocusPause");
}

}  // namespace Quillmoor::Core
