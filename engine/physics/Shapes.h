#pragma once
// Shapes: colliders placed in the world, and the geometric tests on them.
//   Obb, Sphere, WorldShape   a box (centre, three unit axes, half sizes) or a ball in world space
//   Overlaps                  box/box by separating axes, sphere/box, sphere/sphere
//   RayCast                   the entry distance and normal of a ray into a shape
//   PointQuery                the nearest surface point of a box to a point, inside or out
// Shapes that only touch do not overlap: their overlap must exceed TOUCH_TOLERANCE, so that boxes
// side by side in neighbouring slots never meet through rounding.
#include <optional>

#include "engine/core/Bounds.h"
#include "engine/core/Sphere.h"
#include "engine/core/Math.h"
#include "engine/core/Ray.h"

namespace Engine {

struct Obb {
    Vec3 center{0.0f};
    Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // unit and orthogonal
    Vec3 halfSize{0.5f};

    // The corner with these signs (bit 0: +x, bit 1: +y, bit 2: +z).
    Vec3 Corner(int index) const;
    Bounds Aabb() const;
};


struct WorldShape {
    enum class Kind { Box, Sphere } kind = Kind::Box;
    Obb box;
    Sphere sphere;

    Bounds Aabb() const { return kind == Kind::Box ? box.Aabb() : sphere.Aabb(); }
};

constexpr float TOUCH_TOLERANCE = 1e-5f;

bool Overlaps(const Obb& a, const Obb& b);
bool Overlaps(const Sphere& a, const Obb& b);
bool Overlaps(const Sphere& a, const Sphere& b);
bool Overlaps(const WorldShape& a, const WorldShape& b);

struct RayHitInfo {
    float distance = 0.0f;
    Vec3 normal{0.0f};
};
// A ray that starts inside a shape does not hit it. `ray.direction` must be of unit length.
std::optional<RayHitInfo> RayCast(const Ray& ray, const Obb& box);
std::optional<RayHitInfo> RayCast(const Ray& ray, const Sphere& sphere);
std::optional<RayHitInfo> RayCast(const Ray& ray, const WorldShape& shape);

struct PointQuery {
    Vec3 surfacePoint{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};  // out of the box, towards the point (or the nearest face)
    float separation = 0.0f;        // distance to the surface, negative inside
};
PointQuery QueryPoint(const Vec3& point, const Obb& box);

// The point of the shape nearest to `point` (the point itself when inside).
Vec3 ClosestPoint(const WorldShape& shape, const Vec3& point);

}  // namespace Engine
