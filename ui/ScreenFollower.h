#pragma once
// ScreenFollower: keeps a UI object over a point of the world as the main camera sees it (a
// reward bubble over its building). It moves after the frame's tweens, so a panning camera
// drags it along in the same frame; a point the camera does not draw, behind it or beyond its far
// plane, puts it off the screen.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace Engine {
class ComponentRegistry;
}

namespace Quillmoor::Core::UI {

class ScreenFollower final : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    Engine::Ref<Engine::Object> target;
    // Added to the target's world position.
    Engine::Vec3 worldOffset{0.0f};

    // Puts it over the target now (LateUpdate does every frame).
    void Place();
    void LateUpdate() override { Place(); }
};

}  // namespace Quillmoor::Core::UI
