#pragma once
// KeptScene: the scene pass's pixels kept once the scene has stood still for a frame, so that
// the frames after it in which only the UI changes (a pop-up playing over a board at rest) copy
// them onto the window instead of drawing the scene again. A moving scene is drawn as always
// and costs nothing more; the copy is taken at its first frame at rest.
//
// The renderer passes a signature: what decides the scene pass's pixels (the camera, the light,
// each drawn renderer's mesh, matrix, tint and morph, the shadows), word for word. The kept
// pixels stand for one signature at one framebuffer size; anything else in the scene does not
// reach the pixels. Both copies are exact, pixel for pixel.
#include <cstdint>
#include <vector>

#include <GLES3/gl3.h>

#include "engine/core/Math.h"

namespace Engine {

class KeptScene {
public:
    KeptScene() = default;
    KeptScene(const KeptScene&) = delete;
    KeptScene& operator=(const KeptScene&) = delete;

    // Whether the kept pixels were drawn at this size from this signature.
    bool Holds(const std::vector<uint32_t>& signature, Vec2i size) const;
    // Takes the window's framebuffer as the scene pass left it: the pixels of `signature`.
    void Keep(const std::vector<uint32_t>& signature, Vec2i size);
    // Copies the kept pixels onto the window's framebuffer and leaves it bound.
    void Show() const;
    // Nothing is kept until the scene is kept again.
    void Forget() { valid = false; }
    // The GL objects go (the context is current); made again when next needed.
    void Destroy();

private:
    void Make(Vec2i size);

    GLuint framebuffer = 0, color = 0;
    Vec2i madeSize{0, 0};
    std::vector<uint32_t> keptSignature;
    bool valid = false;
};

}  // namespace Engine
