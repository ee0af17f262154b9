#pragma once
// Framebuffer: the drawable the frame is drawn into, as far as the camera and the UI need it:
// its size. The platform is one; the app hands it to them.
#include "engine/core/Math.h"

namespace Engine {

class Framebuffer {
public:
    virtual ~Framebuffer() = default;
    // The drawable size in pixels; pointer positions are in these pixels, y up.
    virtual Vec2i FramebufferSize() const = 0;
};

}  // namespace Engine
