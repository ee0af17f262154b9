#pragma once
// NullRenderer: the headless renderer. It draws nothing; it counts the UI's draw calls so that
// headless figures still show what a frame would submit.
#include "engine/render/Renderer.h"

namespace Engine {

class NullRenderer final : public Renderer {
public:
    void RenderFrame(Scene& scene, const UiDrawList& ui, Vec2i framebuffer) override;
};

}  // namespace Engine
