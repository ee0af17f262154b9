#pragma once
// BoxCollider: a box of `size` around `center`, both in the object's local space.
#include "engine/physics/Collider.h"

namespace Engine {

class ComponentRegistry;

class BoxCollider final : public Collider {
public:
    static void Bind(ComponentRegistry& registry);

    const Vec3& Size() const { return size; }
    void SetSize(const Vec3& value) { size = value; }

private:
    WorldShape BuildWorldShape() const override;
    Vec3 LocalSize() const override { return size; }

    Vec3 size{1.0f};
};

}  // namespace Engine
