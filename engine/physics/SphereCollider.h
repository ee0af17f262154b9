#pragma once
// SphereCollider: a ball of `radius` around `center` in the object's local space. Under a
// non-uniform scale it takes the largest axis of the scale.
#include "engine/physics/Collider.h"

namespace Engine {

class ComponentRegistry;

class SphereCollider final : public Collider {
public:
    static void Bind(ComponentRegistry& registry);

    float Radius() const { return radius; }
    void SetRadius(float value) { radius = value; }

private:
    WorldShape BuildWorldShape() const override;
    Vec3 LocalSize() const override { return Vec3(radius); }

    float radius = 0.5f;
};

}  // namespace Engine
