/*
 * Replaces the base Enter and Exit to stop game time through the clock's scale.
 */
#include "core/states/PauseState.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/time/Clock.h"

namespace Quillmoor::Core::States {

void PauseState::Enter() {
    isStateEntered = true;
    BeforeEnter();
    // Comes before onEntered, so its handlers already run with time stopped.
    Engine::App::Current().GetClock().SetTimeScale(0.0f);
    onEntered.Raise();
}

void PauseState::Exit() {
    Engine::Log::Info("Pause Exit");
    Engine::App::Current().GetClock().SetTimeScale(1.0f);
    isStateEntered = false;
    onExited.Raise();
}

}  // namespace Quillmoor::Core::States
