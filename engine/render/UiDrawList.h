#pragma once
// UiDrawList: the frame's 2D interface as textured, coloured triangles in screen pixels
// (origin bottom left, y up), in drawing order. The UI layer fills it; the renderer draws it
// over the 3D scene with alpha blending, one draw call per command.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bitmap.h"

namespace Engine {

struct UiVertex {
    Vec2 position;   // pixels
    Vec2 uv;         // 0..1 in the command's texture (v = 0 at the top row)
    uint32_t color;  // RGBA8, R in the lowest byte; multiplies the texture
};

struct UiDrawCommand {
    const Bitmap* texture = nullptr;  // null: plain colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class UiDrawList {
public:
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    // Adds a quad (corners counter-clockwise from bottom left); merges into the last command
    // when it uses the same texture.
    void AddQuad(const Bitmap* texture, const Vec2 corners[4], const Vec2 uvs[4], uint32_t color);
    void AddTriangles(const Bitmap* texture, const UiVertex* verts, size_t vertexCount, const uint32_t* idx,
                      size_t indexCount);

    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;
};

inline uint32_t PackColor(const Vec4& c) {
    auto channel = [](float v) { return static_cast<uint32_t>(glm::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return channel(c.r) | (channel(c.g) << 8) | (channel(c.b) << 16) | (channel(c.a) << 24);
}

}  // namespace Engine
