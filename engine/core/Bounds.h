#pragma once
// Bounds: an axis-aligned box, as min and max corners. An empty one (min > max) grows to the
// first point it takes.
#include <limits>

#include "engine/core/Math.h"

namespace Engine {

struct Bounds {
    Vec3 min{std::numeric_limits<float>::max()};
    Vec3 max{std::numeric_limits<float>::lowest()};

    static Bounds FromCenterSize(const Vec3& center, const Vec3& size) { return {center - size * 0.5f, center + size * 0.5f}; }

    bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return IsEmpty() ? Vec3(0.0f) : max - min; }
    void Encapsulate(const Vec3& point) {
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
    void Encapsulate(const Bounds& other) {
        if (other.IsEmpty()) return;
        Encapsulate(other.min);
        Encapsulate(other.max);
    }
    bool Contains(const Vec3& point) const {
        return glm::all(glm::greaterThanEqual(point, min)) && glm::all(glm::lessThanEqual(point, max));
    }
    // The box around this one after a transform (all eight corners taken).
    Bounds Transformed(const Mat4& matrix) const {
        Bounds out;
        if (IsEmpty()) return out;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y, (corner & 4) ? max.z : min.z);
            out.Encapsulate(Vec3(matrix * Vec4(p, 1.0f)));
        }
        return out;
    }
};

}  // namespace Engine
