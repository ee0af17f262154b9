#pragma once
// SphereCollider: a ball of `radius` around `center` in the object's local space. Under a
// non-uniform scale it takes the largest axis of the scale.
#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider final : public Collider {
public:
    float Radius() const { return radius; }
    void SetRadius(float value) { radius = value; }

private:
    WorldShape BuildWorldShape() const override;
    Vec3 LocalSize() const override { return Vec3(radius); }

    friend void RegisterPhysicsComponents(ComponentRegistry& registry);

    float radius = 0.5f;
};

}  // namespace Engine
