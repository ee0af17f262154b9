/*
 * Looks up pixels by screen point, prints them readably for test messages, and saves rendered
 * frames.
 */
#include "support/Pixels.h"

#include "engine/render/SavePng.h"
#include "engine/render/gl/GlRenderer.h"
#include "support/TestSupport.h"

namespace TestSupport {

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << "," << c.g << "," << c.b << ")"; }

Rgb PixelAt(const Engine::Bitmap& frame, Engine::Vec2 screen) {
    const int x = glm::clamp(int(screen.x), 0, frame.width - 1);
    // Bitmap rows run downwards: with 100 rows, screen y 0 reads row 99, and y 100 gives -1,
    // clamped to row 0.
    const int y = glm::clamp(frame.height - 1 - int(screen.y), 0, frame.height - 1);
    const uint8_t* p = frame.Pixel(x, y);
    return {p[0], p[1], p[2]};
}

void SaveFrame(Engine::GlRenderer& renderer, Engine::Bitmap& frame, const std::string& file) {
    renderer.ReadPixels(frame);
    Engine::SavePng(ScreenshotPath(file + ".png"), frame);
}

}  // namespace TestSupport
