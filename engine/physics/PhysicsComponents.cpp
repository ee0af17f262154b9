#include "engine/physics/PhysicsComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace Engine {

// Constraints are written as a list of names: ["FreezePositionY", "FreezeRotation"].
template <>
struct FieldReader<RigidbodyConstraints> {
    static RigidbodyConstraints Read(const DataReader& r, const SpawnContext&) {
        RigidbodyConstraints constraints = RigidbodyConstraints::None;
        for (RigidbodyConstraints flag : r.As<std::vector<RigidbodyConstraints>>()) constraints = constraints | flag;
        return constraints;
    }
};

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<Collider>("Collider")
        .Field("center", &Collider::center)
        .Field("isTrigger", &Collider::isTrigger);
    registry.Register<BoxCollider>("BoxCollider").Inherit<Collider>().Field("size", &BoxCollider::size);
    registry.Register<SphereCollider>("SphereCollider").Inherit<Collider>().Field("radius", &SphereCollider::radius);
    registry.Register<Rigidbody>("Rigidbody")
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("constraints", &Rigidbody::constraints);
}

}  // namespace Engine
