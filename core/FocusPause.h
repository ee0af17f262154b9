#pragma once
// FocusPause: when the player leaves the game in the middle of a level (the page hidden, the
// window left), the game pauses as its pause button does, so the player comes back to the pause
// panel and resumes from it. In any other state (menu, city, a won or lost level, already paused)
// nothing changes; the engine silences the sound meanwhile on its own.
#include "engine/scene/Component.h"

namespace Engine {
class ComponentRegistry;
}

namespace Quillmoor::Core {

class FocusPause : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    void Awake() override;
    void OnDestroy() override;

private:
    void OnFocusChanged(bool focused);
};

}  // namespace Quillmoor::Core
