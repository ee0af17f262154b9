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
    static void Bind(ComponentRegistry& registry);

    const Vec3& Center() const { return center; }
    void SetCenter(const Vec3& value) { center = value; }
    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool value) { isTrigger = value; }

    // The body that moves this collider: a Rigidbody on its object or the nearest one above it.
    Rigidbody* AttachedRigidbody() const;
    // The shape placed in the world by the object's transform (rotation and lossy scale), and its
    // box. Both are kept and made again only once the transform, the centre or the size changed:
    // the world asks for every collider's shape at every step, and most stand still.
    const WorldShape& GetWorldShape() const;
    const Bounds& GetWorldBounds() const;
    // The point of the collider nearest to `point` (the point itself when inside).
    Vec3 ClosestPoint(const Vec3& point) const { return Engine::ClosestPoint(GetWorldShape(), point); }

    void OnEnable() override;

protected:
    Collider() = default;

    // The shape made from the transform's world values as they are now.
    virtual WorldShape BuildWorldShape() const = 0;
    // The local size the shape is made from (a box's size; a ball's radius on every axis).
    virtual Vec3 LocalSize() const = 0;

private:
    friend class PhysicsWorld;

    // What the kept shape was made from; fields may be written by setters or by data, so the
    // values themselves are compared.
    struct ShapeCache {
        bool made = false;
        uint64_t transformChange = 0;
        Vec3 center{0.0f};
        Vec3 size{0.0f};
        WorldShape shape;
        Bounds bounds;
    };
    const ShapeCache& CurrentShape() const;

    mutable ShapeCache cache;
    Vec3 center{0.0f};
    bool isTrigger = false;
    bool listed = false;  // in the world's list (kept by the world)
};

}  // namespace Engine
