/*
 * Walks the commands in list order and fills their triangles, three indices at a time, into a
 * float buffer that starts as the background colour. Each covered pixel centre gets barycentric
 * weights that mix the corners' uv and colour. The sampled texel times that colour is blended over
 * what earlier triangles left, so list order decides what ends on top. Rounding to bytes waits
 * until the last triangle, so blending loses no precision between layers.
 */
#include "support/DrawListRaster.h"

#include <algorithm>
#include <cmath>

namespace TestSupport {
using namespace Engine;
namespace {

// Red sits in the lowest byte and alpha in the highest: 0xFF0000FF unpacks to opaque red.
Vec4 Unpack(uint32_t c) {
    return Vec4(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, (c >> 24) & 0xFF) / 255.0f;
}

// Clamping repeats the border texel, since Sample asks for column -1 or column width near the
// edges.
Vec4 Texel(const Bitmap& b, int x, int y) {
    x = std::clamp(x, 0, b.width - 1);
    y = std::clamp(y, 0, b.height - 1);
    const uint8_t* p = b.Pixel(x, y);
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

// No texture counts as white, which leaves the vertex colour unchanged. The half-texel shift puts
// texel centres on whole numbers: at width 4, uv.x 0.5 gives x 1.5, an even mix of texels 1 and 2.
Vec4 Sample(const Bitmap* b, Vec2 uv) {
    if (!b) return Vec4(1.0f);
    const float x = uv.x * static_cast<float>(b->width) - 0.5f, y = uv.y * static_cast<float>(b->height) - 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    return glm::mix(glm::mix(Texel(*b, x0, y0), Texel(*b, x0 + 1, y0), fx),
                    glm::mix(Texel(*b, x0, y0 + 1), Texel(*b, x0 + 1, y0 + 1), fx), fy);
}

// Twice the signed area of a, b, p; the sign flips with the winding.
float Edge(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

}  // namespace

Bitmap RasteriseDrawList(const UiDrawList& list, Vec2i size, Vec4 background) {
    std::vector<Vec4> pixels(static_cast<size_t>(size.x) * static_cast<size_t>(size.y), background);
    for (const UiDrawCommand& command : list.commands)
        for (uint32_t i = command.firstIndex; i + 2 < command.firstIndex + command.indexCount; i += 3) {
            const UiVertex& a = list.vertices[list.indices[i]];
            const UiVertex& b = list.vertices[list.indices[i + 1]];
            const UiVertex& c = list.vertices[list.indices[i + 2]];
            const float area = Edge(a.position, b.position, c.position);
            // A triangle without area covers nothing, and the weights below divide by it.
            if (area == 0) continue;
            const Vec2 lo = glm::min(a.position, glm::min(b.position, c.position));
            const Vec2 hi = glm::max(a.position, glm::max(b.position, c.position));
            const int x0 = std::max(0, static_cast<int>(std::floor(lo.x))), x1 = std::min(size.x, static_cast<int>(std::ceil(hi.x)));
            const int y0 = std::max(0, static_cast<int>(std::floor(lo.y))), y1 = std::min(size.y, static_cast<int>(std::ceil(hi.y)));
            const Vec4 ca = Unpack(a.color), cb = Unpack(b.color), cc = Unpack(c.color);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                    // Dividing by the signed area makes inside weights positive for either
                    // winding, so no triangle is culled.
                    const float w0 = Edge(b.position, c.position, p) / area;
                    const float w1 = Edge(c.position, a.position, p) / area;
                    const float w2 = 1.0f - w0 - w1;
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    const Vec2 uv = a.uv * w0 + b.uv * w1 + c.uv * w2;
                    const Vec4 src = Sample(command.texture, uv) * (ca * w0 + cb * w1 + cc * w2);
                    Vec4& dst = pixels[static_cast<size_t>(y) * static_cast<size_t>(size.x) + static_cast<size_t>(x)];
                    dst = Vec4(Vec3(src) * src.a + Vec3(dst) * (1.0f - src.a), src.a + dst.a * (1.0f - src.a));
                }
        }
    Bitmap out;
    out.Resize(size.x, size.y);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            // Screen rows go up; bitmap rows go down.
            const Vec4& c = pixels[static_cast<size_t>(size.y - 1 - y) * static_cast<size_t>(size.x) + static_cast<size_t>(x)];
            uint8_t* p = out.Pixel(x, y);
            // Adding 0.5 rounds to nearest where the cast alone would truncate: 0.5 becomes 128.
            for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    return out;
}

}  // namespace TestSupport
