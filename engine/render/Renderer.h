#pragma once
// Renderer: draws a frame: the scene through its main camera, then the UI draw list on top.
// The GL renderer draws with OpenGL ES 3.0 (WebGL 2 in the browser); the null renderer, used
// headless, draws nothing but still counts what it would submit.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/UiDrawList.h"

namespace Engine {

class Scene;

struct RenderStats {
    uint32_t drawCalls = 0;
    uint32_t triangles = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // `framebuffer` is the drawable size in pixels.
    virtual void RenderFrame(Scene& scene, const UiDrawList& ui, Vec2i framebuffer) = 0;
    // The GPU lost its resources (a browser's context loss): rebuild them at the next frame.
    virtual void InvalidateResources() {}
    const RenderStats& Stats() const { return stats; }

protected:
    RenderStats stats;
};

}  // namespace Engine
