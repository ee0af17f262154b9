#pragma once
// What the render tests read off a drawn frame: a pixel at a screen point, and the frame saved
// as a screenshot.
#include <ostream>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Bitmap.h"

namespace Engine {
class GlRenderer;
}

namespace TestSupport {

struct Rgb {
    int r, g, b;
    int Luminance() const { return (r * 3 + g * 6 + b) / 10; }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c);

// The pixel of `frame` at a screen point (origin bottom left, y up), clamped into the frame.
Rgb PixelAt(const Engine::Bitmap& frame, Engine::Vec2 screen);

// Reads the frame the renderer drew last back into `frame` and saves it as
// screenshots/<file>.png.
void SaveFrame(Engine::GlRenderer& renderer, Engine::Bitmap& frame, const std::string& file);

}  // namespace TestSupport
