/*
 * Answers overlap, ray and nearest-point questions for boxes, balls and the WorldShape that holds
 * either. The WorldShape overloads look at the kind and pass the matching member on to the
 * specific test. Box tests project onto the box's own axes and compare with the half sizes, which
 * relies on those axes being unit and orthogonal. Sphere/box overlap and the box case of
 * ClosestPoint both build on QueryPoint. The functions keep no state between calls.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

// Index 5 is binary 101, so it gives +x, -y, +z; 0 to 7 run through the eight corners.
Vec3 Obb::Corner(int index) const {
    return center + axes[0] * ((index & 1) ? halfSize.x : -halfSize.x) +
           axes[1] * ((index & 2) ? halfSize.y : -halfSize.y) + axes[2] * ((index & 4) ? halfSize.z : -halfSize.z);
}

Bounds Obb::Aabb() const {
    // Half sizes of 1 turned 45 degrees about z reach 0.707 + 0.707 = 1.414 along x and y, and 1
    // along z.
    const Vec3 extent = glm::abs(axes[0]) * halfSize.x + glm::abs(axes[1]) * halfSize.y + glm::abs(axes[2]) * halfSize.z;
    return {center - extent, center + extent};
}

bool Overlaps(const Obb& a, const Obb& b) {
    const Vec3 offset = b.center - a.center;
    // An axis separates when the projections of the two boxes on it are apart (or only touch).
    // Cross axes are not of unit length, so the tolerance scales with theirs.
    auto separates = [&](const Vec3& axis, float length) {
        // Half the length of the box's projection on the axis, found without visiting its corners.
        const float ra = a.halfSize.x * std::abs(glm::dot(a.axes[0], axis)) +
                         a.halfSize.y * std::abs(glm::dot(a.axes[1], axis)) +
                         a.halfSize.z * std::abs(glm::dot(a.axes[2], axis));
        const float rb = b.halfSize.x * std::abs(glm::dot(b.axes[0], axis)) +
                         b.halfSize.y * std::abs(glm::dot(b.axes[1], axis)) +
                         b.halfSize.z * std::abs(glm::dot(b.axes[2], axis));
        return std::abs(glm::dot(offset, axis)) >= ra + rb - TOUCH_TOLERANCE * length;
    };
    // Fifteen candidates settle two boxes: three face normals of each and nine edge pairs. One
    // that separates is proof enough, so the face axes, which need no cross product, go first.
    for (const Vec3& axis : a.axes)
        if (separates(axis, 1.0f)) return false;
    for (const Vec3& axis : b.axes)
        if (separates(axis, 1.0f)) return false;
    for (const Vec3& edgeA : a.axes)
        for (const Vec3& edgeB : b.axes) {
            const Vec3 axis = glm::cross(edgeA, edgeB);
            const float length = glm::length(axis);
            // Nearly parallel edges give no axis of their own: the face axes already decide.
            if (length < 1e-4f) continue;
            if (separates(axis, length)) return false;
        }
    return true;
}

// Separation is negative for a centre inside the box, so that case needs no test of its own.
bool Overlaps(const Sphere& a, const Obb& b) { return QueryPoint(a.center, b).separation < a.radius - TOUCH_TOLERANCE; }

bool Overlaps(const Sphere& a, const Sphere& b) {
    return glm::length(a.center - b.center) < a.radius + b.radius - TOUCH_TOLERANCE;
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    using Kind = WorldShape::Kind;
    if (a.kind == Kind::Box && b.kind == Kind::Box) return Overlaps(a.box, b.box);
    if (a.kind == Kind::Sphere && b.kind == Kind::Sphere) return Overlaps(a.sphere, b.sphere);
    // The kinds differ here; the sphere goes first because the mixed overload takes it first.
    return a.kind == Kind::Sphere ? Overlaps(a.sphere, b.box) : Overlaps(b.sphere, a.box);
}

// Narrows the distances [enter, exit] by one pair of faces at a time. From x = -3 towards +x with
// half size 1, near is 2 and far is 4, so the hit is at 2 with normal -x.
std::optional<RayHitInfo> RayCast(const Ray& ray, const Obb& box) {
    // Slabs in the box's own frame; its axes are of unit length, so distances carry over.
    const Vec3 offset = ray.origin - box.center;
    float enter = std::numeric_limits<float>::lowest();
    float exit = std::numeric_limits<float>::max();
    int enterAxis = -1;
    float enterSign = 0.0f;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const float origin = glm::dot(offset, box.axes[i]);
        const float direction = glm::dot(ray.direction, box.axes[i]);
        const float half = box.halfSize[i];
        if (std::abs(origin) > half) inside = false;
        // A parallel ray never crosses these faces: it misses from outside them and is not limited
        // between them. This also keeps the divisions below off zero.
        if (std::abs(direction) < 1e-9f) {
            if (std::abs(origin) > half) return std::nullopt;
            continue;
        }
        float near = (-half - origin) / direction;
        float far = (half - origin) / direction;
        float sign = -1.0f;  // entering through the face on the negative side
        if (near > far) {
            std::swap(near, far);
            sign = 1.0f;
        }
        // The slab entered last holds the face that is hit; on a tie the earlier axis keeps the
        // normal.
        if (near > enter) {
            enter = near;
            enterAxis = i;
            enterSign = sign;
        }
        exit = std::min(exit, far);
        if (enter > exit) return std::nullopt;
    }
    // A negative enter means the box lies behind the origin.
    if (inside || enterAxis < 0 || enter < 0.0f) return std::nullopt;
    return RayHitInfo{enter, box.axes[enterAxis] * enterSign};
}

std::optional<RayHitInfo> RayCast(const Ray& ray, const Sphere& sphere) {
    const Vec3 offset = ray.origin - sphere.center;
    // With a unit direction the hit solves t*t + 2*b*t + c = 0. A centre 5 ahead with radius 2
    // gives c = 21, b = -5, discriminant 4 and distance 3.
    const float c = glm::dot(offset, offset) - sphere.radius * sphere.radius;
    if (c <= 0.0f) return std::nullopt;  // starts inside
    const float b = glm::dot(offset, ray.direction);
    if (b > 0.0f) return std::nullopt;  // outside and pointing away
    const float discriminant = b * b - c;
    if (discriminant < 0.0f) return std::nullopt;
    const float distance = -b - std::sqrt(discriminant);
    return RayHitInfo{distance, glm::normalize(ray.GetPoint(distance) - sphere.center)};
}

std::optional<RayHitInfo> RayCast(const Ray& ray, const WorldShape& shape) {
    return shape.kind == WorldShape::Kind::Box ? RayCast(ray, shape.box) : RayCast(ray, shape.sphere);
}

PointQuery QueryPoint(const Vec3& point, const Obb& box) {
    const Vec3 offset = point - box.center;
    Vec3 local;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        local[i] = glm::dot(offset, box.axes[i]);
        if (std::abs(local[i]) > box.halfSize[i]) inside = false;
    }
    PointQuery query;
    if (inside) {
        // Out through the nearest face.
        int face = 0;
        float depth = std::numeric_limits<float>::max();
        for (int i = 0; i < 3; ++i) {
            // On a tie the lower axis wins, so the centre of a cube leaves through +x.
            const float toFace = box.halfSize[i] - std::abs(local[i]);
            if (toFace < depth) {
                depth = toFace;
                face = i;
            }
        }
        const float sign = local[face] < 0.0f ? -1.0f : 1.0f;
        query.normal = box.axes[face] * sign;
        query.separation = -depth;
        query.surfacePoint = point + query.normal * depth;
        return query;
    }
    // With half sizes of 1, local (3, 0.5, -2) clamps to (1, 0.5, -1), a separation of about 2.24.
    Vec3 clamped = glm::clamp(local, -box.halfSize, box.halfSize);
    query.surfacePoint = box.center + box.axes[0] * clamped.x + box.axes[1] * clamped.y + box.axes[2] * clamped.z;
    const Vec3 away = point - query.surfacePoint;
    query.separation = glm::length(away);
    // Rounding can put the point on its own surface point; the fixed axis then avoids a division
    // by zero.
    query.normal = query.separation > 0.0f ? away / query.separation : box.axes[1];
    return query;
}

Vec3 ClosestPoint(const WorldShape& shape, const Vec3& point) {
    if (shape.kind == WorldShape::Kind::Box) {
        const PointQuery query = QueryPoint(point, shape.box);
        return query.separation <= 0.0f ? point : query.surfacePoint;
    }
    const Vec3 offset = point - shape.sphere.center;
    const float distance = glm::length(offset);
    if (distance <= shape.sphere.radius) return point;
    return shape.sphere.center + offset * (shape.sphere.radius / distance);
}

}  // namespace Engine
