/*
 * Keeps a collider's world shape and bounds cached and lists the collider with the physics world.
 * Both getters go through CurrentShape, which rebuilds when the transform's change count, the
 * centre or the local size differs from what the cache was made from. They return references into
 * the cache, so a later rebuild changes what a caller still holds.
 */
#include "engine/physics/Collider.h"

#include <cstring>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/ServiceTable.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"

namespace Engine {

const Collider::ShapeCache& Collider::CurrentShape() const {
    const uint64_t transformChange = GetTransform().ChangeCount();
    const Vec3 size = LocalSize();
    // Bit for bit, as the transform compares its values.
    if (!cache.made || cache.transformChange != transformChange ||
        std::memcmp(&cache.center, &center, sizeof(Vec3)) != 0 || std::memcmp(&cache.size, &size, sizeof(Vec3)) != 0) {
        cache.shape = BuildWorldShape();
        cache.bounds = cache.shape.Aabb();
        cache.center = center;
        cache.size = size;
        cache.transformChange = transformChange;
        cache.made = true;
    }
    return cache;
}

const WorldShape& Collider::GetWorldShape() const { return CurrentShape().shape; }

const Bounds& Collider::GetWorldBounds() const { return CurrentShape().bounds; }

// The search begins at the collider's own object, so the nearest body wins. It may return a
// disabled one, which PhysicsWorld::BuildEntries filters out.
Rigidbody* Collider::AttachedRigidbody() const {
    for (const Object* at = &GetObject(); at; at = at->GetParent())
        if (Rigidbody* body = at->GetComponent<Rigidbody>()) return body;
    return nullptr;
}

void Collider::OnEnable() {
    // Without a PhysicsWorld the collider simply stays unlisted.
    if (auto* physics = ServiceTable::Find<PhysicsWorld>()) physics->Add(*this);
}

void Collider::Bind(ComponentRegistry& registry) {
    registry.Register<Collider>("Collider")
        .Field("center", &Collider::center)
        .Field("isTrigger", &Collider::isTrigger);
}

}  // namespace Engine
