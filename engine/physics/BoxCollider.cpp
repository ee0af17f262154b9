/*
 * Builds a box collider's world shape from its transform, centre and size, and registers the size
 * field beside those inherited from Collider.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Transform.h"

namespace Engine {

WorldShape BoxCollider::BuildWorldShape() const {
    const Transform& transform = GetTransform();
    const glm::mat3 rotation = glm::mat3_cast(transform.Rotation());
    WorldShape shape;
    shape.kind = WorldShape::Kind::Box;
    shape.box.center = transform.TransformPoint(Center());
    for (int i = 0; i < 3; ++i) shape.box.axes[i] = rotation[i];
    // abs keeps the half size positive under a mirroring scale: size 2 at scale -3 gives 3.
    shape.box.halfSize = glm::abs(size * transform.LossyScale()) * 0.5f;
    return shape;
}

void BoxCollider::Bind(ComponentRegistry& registry) {
    registry.Register<BoxCollider>("BoxCollider").Inherit<Collider>().Field("size", &BoxCollider::size);
}

}  // namespace Engine
