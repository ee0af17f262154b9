/*
 * Registers the physics component types with the registry through each type's own Bind, with
 * Collider ahead of BoxCollider, which inherits its fields.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace Engine {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    Collider::Bind(registry);
    BoxCollider::Bind(registry);
    SphereCollider::Bind(registry);
    Rigidbody::Bind(registry);
}

}  // namespace Engine
