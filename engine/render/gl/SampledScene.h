#pragma once
// SampledScene: the multisampled framebuffer the scene pass draws into when the renderer is
// asked for samples, resolved onto the window's single-sampled framebuffer before the UI pass.
// The window itself has no samples, so whatever is drawn over the resolved scene (the UI, or
// the kept scene's copy) is drawn once per pixel. A device that cannot make it reports the GL
// error with the renderer's other errors.
#include <GLES3/gl3.h>

#include "engine/core/Math.h"

namespace Engine {

class SampledScene {
public:
    // `samples` asked for, clamped to what the device offers (asked of the current context now:
    // a browser's context may be lost by the time the framebuffer is made again).
    explicit SampledScene(int asked);
    SampledScene(const SampledScene&) = delete;
    SampledScene& operator=(const SampledScene&) = delete;

    bool Enabled() const { return samples > 0; }
    // Binds the framebuffer to draw the scene into, made (again) for this size.
    void Begin(Vec2i size);
    // Resolves it onto the window's framebuffer, which is left bound.
    void Resolve();
    // The GL objects go (the context is current); made again at the next Begin.
    void Destroy();

private:
    int samples = 0;
    Vec2i madeSize{0, 0};
    GLuint framebuffer = 0, color = 0, depth = 0;
};

}  // namespace Engine
