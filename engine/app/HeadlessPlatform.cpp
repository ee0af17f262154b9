/*
 * Plays queued pointer actions back one per poll, and draws through a null renderer.
 */
#include "engine/app/HeadlessPlatform.h"

#include "engine/render/NullRenderer.h"

namespace Engine {

std::unique_ptr<Renderer> HeadlessPlatform::CreateRenderer() { return std::make_unique<NullRenderer>(); }

void HeadlessPlatform::PollInput(Pointer& pointer) {
    if (actions.empty()) return;
    // Copied, not referenced: pop_front destroys the queue's element before the switch reads it.
    const Action action = actions.front();
    actions.pop_front();
    switch (action.kind) {
        case Action::Press: pointer.Down(action.at); break;
        case Action::Move: pointer.MoveTo(action.at); break;
        case Action::Release: pointer.Up(action.at); break;
    }
}

}  // namespace Engine
