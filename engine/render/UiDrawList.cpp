/*
 * Appends triangles to shared vertex and index lists, opening a new command when the texture
 * changes.
 */
#include "engine/render/UiDrawList.h"

namespace Engine {

void UiDrawList::AddTriangles(const Bitmap* texture, const UiVertex* verts, size_t vertexCount, const uint32_t* idx,
                              size_t indexCount) {
    // Callers number their vertices from 0; adding the count already stored makes the indices
    // absolute. With 4 vertices present, a quad's 0, 1, 2, 0, 2, 3 becomes 4, 5, 6, 4, 6, 7.
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), verts, verts + vertexCount);
    // Only the last command can grow, which keeps the drawing order.
    if (commands.empty() || commands.back().texture != texture)
        commands.push_back({texture, static_cast<uint32_t>(indices.size()), 0});
    const size_t first = indices.size();
    indices.resize(first + indexCount);
    uint32_t* out = indices.data() + first;
    for (size_t i = 0; i < indexCount; ++i) out[i] = base + idx[i];
    commands.back().indexCount += static_cast<uint32_t>(indexCount);
}

void UiDrawList::AddQuad(const Bitmap* texture, const Vec2 corners[4], const Vec2 uvs[4], uint32_t color) {
    const UiVertex quad[4] = {{corners[0], uvs[0], color},
                              {corners[1], uvs[1], color},
                              {corners[2], uvs[2], color},
                              {corners[3], uvs[3], color}};
    static const uint32_t order[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(texture, quad, 4, order, 6);
}

}  // namespace Engine
