#pragma once
// Collider: the shape of an object for contacts and ray casts, in the object's local space.
// A trigger reports contacts (OnTriggerEnter) and never pushes; a solid one stops falling bodies.
// It takes part while it is enabled and its object is active: it lists itself with the app's
// PhysicsWorld when enabled, and the world drops it once it is disabled or gone.
#include "engine/core/Math.h"
#include "engine/physics/Shapes.h"
#include "engine/scene/Component.h"

namespace Engine {

class ComponentRegistry;
class Rigidbody;

class Collider : public Component {
public:
    const Vec3& Center() const { return center; }
    void SetCenter(const Vec3& value) { center = value; }
    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool value) { isTrigger = value; }

    // The body that moves this collider: a Rigidbody on its object or the nearest one above it.
    Rigidbody* AttachedRigidbody() const;
    // The shape placed in the world by the object's transform (rotation and lossy scale).
    virtual WorldShape GetWorldShape() const = 0;
    Bounds GetWorldBounds() const { return GetWorldShape().Aabb(); }
    // The point of the collider nearest to `point` (the point itself when inside).
    Vec3 ClosestPoint(const Vec3& point) const { return Engine::ClosestPoint(GetWorldShape(), point); }

    void OnEnable() override;

protected:
    Collider() = default;

private:
    friend class PhysicsWorld;
    friend void RegisterPhysicsComponents(ComponentRegistry& registry);

    Vec3 center{0.0f};
    bool isTrigger = false;
    bool listed = false;  // in the world's list (kept by the world)
};

}  // namespace Engine
