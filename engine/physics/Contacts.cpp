/*
 * Finds the contact points between two world shapes by kind: box with box, sphere with box in
 * either order, and sphere with sphere. Each branch measures a separation, keeps it if it is below
 * the margin, and turns the normal so that it points from b towards a.
 */
#include "engine/physics/Contacts.h"

namespace Engine {
namespace {

// Two touching boxes can add several points, which lets a box rest on a face and not on a single
// corner.
void BoxAgainstBox(const Obb& a, const Obb& b, float margin, std::vector<ContactPoint>& out) {
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 point = a.Corner(corner);
        const PointQuery query = QueryPoint(point, b);
        if (query.separation < margin) out.push_back({point, query.normal, query.separation});
    }
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 point = b.Corner(corner);
        const PointQuery query = QueryPoint(point, a);
        // Here the corner belongs to b and the query's normal leaves a, so it is negated to keep
        // pushing a away.
        if (query.separation < margin) out.push_back({point, -query.normal, query.separation});
    }
}

}  // namespace

void FindContacts(const WorldShape& a, const WorldShape& b, float margin, std::vector<ContactPoint>& out) {
    using Kind = WorldShape::Kind;
    if (a.kind == Kind::Box && b.kind == Kind::Box) {
        BoxAgainstBox(a.box, b.box, margin, out);
    } else if (a.kind == Kind::Sphere && b.kind == Kind::Box) {
        const PointQuery query = QueryPoint(a.sphere.center, b.box);
        // A centre 0.9 outside the box with radius 1 gives -0.1, an overlap of 0.1.
        const float separation = query.separation - a.sphere.radius;
        if (separation < margin) out.push_back({a.sphere.center - query.normal * a.sphere.radius, query.normal, separation});
    } else if (a.kind == Kind::Box && b.kind == Kind::Sphere) {
        const PointQuery query = QueryPoint(b.sphere.center, a.box);
        const float separation = query.separation - b.sphere.radius;
        if (separation < margin) out.push_back({query.surfacePoint, -query.normal, separation});
    } else {
        const Vec3 offset = a.sphere.center - b.sphere.center;
        const float distance = glm::length(offset);
        // Spheres with the same centre have no direction between them; straight up stands in and
        // avoids a division by zero.
        const Vec3 normal = distance > 1e-6f ? offset / distance : Vec3(0.0f, 1.0f, 0.0f);
        const float separation = distance - a.sphere.radius - b.sphere.radius;
        if (separation < margin) out.push_back({a.sphere.center - normal * a.sphere.radius, normal, separation});
    }
}

}  // namespace Engine
