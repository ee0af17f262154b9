#include "emergency/BoardFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/CarSlotsBrain.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace GAME::Scripts::BoardFraming {

using Engine::Vec3;

Window WindowFromMargins(Engine::Vec2i viewport, float sides, float bottom, float top) {
    const float width = static_cast<float>(std::max(viewport.x, 1));
    const float height = static_cast<float>(std::max(viewport.y, 1));
    return {1.0f - 2.0f * sides / width, -1.0f + 2.0f * bottom / height, 1.0f - 2.0f * top / height};
}

// For a camera at height u and depth v (its x fixed), pitched down by theta, with t the
// tangent of half the vertical field of view, a point p (y, z) ahead lies at dy = u - y below
// and s = z - v ahead, and shows at screen height tan(theta - atan2(dy, s)) / t. Keeping it at
// or below `top` means atan2(dy, s) >= theta - atan(top t) =: bFar, that is s <= dy cot(bFar):
//   v + u cot(bFar) >= z + y cot(bFar)          for every point; the largest right side is F
// and at or above `bottom`, with bNear = theta - atan(bottom t):
//   v + u cot(bNear) <= z + y cot(bNear)        the smallest right side is N
// Across, |x - cx| <= side t aspect * depth, depth = s cos(theta) + dy sin(theta):
//   u sin(theta) - v cos(theta) >= |x - cx| / k - z cos(theta) + y sin(theta)   the largest is H
// The lowest u meeting all three has a closed form; any higher u leaves room for v.
// When the width decides (a tall phone), the camera may still slide along its own up axis,
// (du, dv) = (cos theta, sin theta) d, without changing any depth: the far edge stays on screen
// for d >= 0, the near edge for d <= dNear. Half way centres the board in the window instead of
// leaving it under the top bar with empty ground below.
std::optional<Vec3> Fit(const std::vector<Vec3>& points, Vec3 forward, float fieldOfView, float aspect,
                        const Window& window) {
    if (points.empty() || glm::length(forward) <= 0.0f) return std::nullopt;
    forward = glm::normalize(forward);
    if (forward.y >= 0.0f || forward.z <= 0.0f) return std::nullopt;  // it must look down the board
    const float theta = std::asin(-forward.y);
    const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float k = window.side * t * aspect;
    const float bFar = theta - std::atan(window.top * t);
    const float bNear = theta - std::atan(window.bottom * t);
    const float pi = glm::pi<float>();
    if (!(k > 0.0f) || !(bFar > 0.0f) || !(bNear > bFar) || !(bNear < pi)) return std::nullopt;
    const float cotFar = std::cos(bFar) / std::sin(bFar);
    const float cotNear = std::cos(bNear) / std::sin(bNear);
    const float c = std::cos(theta);
    const float s = std::sin(theta);

    float minX = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest();
    float maxY = std::numeric_limits<float>::lowest();
    for (const Vec3& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const float cx = (minX + maxX) * 0.5f;
    float f = std::numeric_limits<float>::lowest();
    float n = std::numeric_limits<float>::max();
    float h = std::numeric_limits<float>::lowest();
    for (const Vec3& p : points) {
        f = std::max(f, p.z + p.y * cotFar);
        n = std::min(n, p.z + p.y * cotNear);
        h = std::max(h, std::abs(p.x - cx) / k - p.z * c + p.y * s);
    }
    const float tall = (f - n) / (cotFar - cotNear);
    const float wide = (f * c + h) / (s + cotFar * c);
    // The conditions hold for points below the camera; a box flatter than the board always is.
    const float u = std::max({tall, wide, maxY + 0.01f});
    const float middle = ((f - u * cotFar) + (n - u * cotNear)) * 0.5f;
    const float widthBound = (u * s - h) / c;
    if (middle <= widthBound) return Vec3(cx, u, middle);
    const float dNear = (n - widthBound - u * cotNear) / (s + c * cotNear);
    const float d = std::max(dNear, 0.0f) * 0.5f;
    return Vec3(cx, u + d * c, widthBound + d * s);
}

std::vector<Vec3> AreaBox(const CarSlotsBrain& area, float height, float margin) {
    Vec3 low(std::numeric_limits<float>::max());
    Vec3 high(std::numeric_limits<float>::lowest());
    for (const auto& slot : area.allSlots) {
        const CarSlot* s = slot.Get();
        if (!s) continue;
        const Vec3 at = s->GetTransform().Position();
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    if (low.x > high.x) return {};
    const Vec3 half(area.spaceColumn * 0.5f + margin, 0.0f, area.spaceRow * 0.5f + margin);
    low -= half;
    high += half;
    std::vector<Vec3> corners;
    for (float y : {low.y, high.y + height})
        for (float x : {low.x, high.x})
            for (float z : {low.z, high.z}) corners.emplace_back(x, y, z);
    return corners;
}

}  // namespace GAME::Scripts::BoardFraming
