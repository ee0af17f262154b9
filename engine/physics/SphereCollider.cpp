/*
 * Builds the world-space ball of a sphere collider from its transform and registers the radius as
 * a field.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Transform.h"

namespace Engine {

WorldShape SphereCollider::BuildWorldShape() const {
    const Transform& transform = GetTransform();
    const Vec3 scale = glm::abs(transform.LossyScale());
    WorldShape shape;
    shape.kind = WorldShape::Kind::Sphere;
    shape.sphere.center = transform.TransformPoint(Center());
    // Mirroring does not make the size negative: radius 0.5 under scale (1, -3, 2) becomes 1.5.
    shape.sphere.radius = std::abs(radius) * std::max(scale.x, std::max(scale.y, scale.z));
    return shape;
}

void SphereCollider::Bind(ComponentRegistry& registry) {
    registry.Register<SphereCollider>("SphereCollider").Inherit<Collider>().Field("radius", &SphereCollider::radius);
}

}  // namespace Engine
