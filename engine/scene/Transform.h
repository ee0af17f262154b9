#pragma once
// Transform: an object's placement. Local position, rotation (a quaternion) and scale relative to
// the parent; world values are derived through the parent chain on request. The local matrix and
// the world matrix, rotation and scale are kept between requests: a setter marks its own and
// every kept world value below it stale (a change of parent too), and a stale value is made
// again from its parent's when asked for. Stale below stale always holds, so the marking stops
// at the first child that is stale already. The change count goes up with every such marking,
// so that others can keep what they made from the world values (see ChangeCount); every change
// also marks the frame to be drawn again (VisualChanges).
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/VisualChanges.h"

namespace Engine {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& GetObject() const { return owner; }

    // A setter given the value that is there already (bit for bit) changes nothing and marks
    // nothing: layout and animation write the same values frame after frame.
    const Vec3& LocalPosition() const { return localPosition; }
    void SetLocalPosition(const Vec3& value) { Assign(localPosition, value); }
    const Quat& LocalRotation() const { return localRotation; }
    void SetLocalRotation(const Quat& value) { Assign(localRotation, glm::normalize(value)); }
    Vec3 LocalEulerAngles() const { return QuatToEuler(localRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) { Assign(localRotation, EulerToQuat(degrees)); }
    const Vec3& LocalScale() const { return localScale; }
    void SetLocalScale(const Vec3& value) { Assign(localScale, value); }

    Vec3 Position() const;
    void SetPosition(const Vec3& world);
    Quat Rotation() const;
    void SetRotation(const Quat& world);
    Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    // World scale, ignoring any shear a rotated, non-uniformly scaled parent would add.
    Vec3 LossyScale() const;

    const Mat4& LocalMatrix() const;
    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    Vec3 TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }
    Vec3 InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1.0f)); }
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }

    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    // Turns the forward axis towards a world point (nothing when it is here already).
    void LookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }

    Transform* Parent() const;
    // Moves the object under `parent` (null: to the scene root). With worldPositionStays the
    // object keeps its world placement; otherwise it keeps its local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t ChildCount() const;
    Transform& GetChild(size_t index) const;
    // The direct child with this name, or null.
    Transform* Find(std::string_view name) const;
    bool IsChildOf(const Transform& ancestor) const;

    // Goes up whenever this transform's world values may have changed: a setter that changed a
    // value, a move or change above it, a new parent. What was made from this transform's world
    // matrix, rotation or scale is still right while the count is the same. (A transform whose
    // world values are all stale is marked no further; it went up when they became stale and
    // none has been asked for since.)
    uint64_t ChangeCount() const { return changeCount; }

private:
    // Bits of `worldStale`: which world values must be made again.
    enum : uint8_t { WORLD_MATRIX = 1, WORLD_ROTATION = 2, WORLD_SCALE = 4, WORLD_ALL = 7 };

    void MarkMoved() {
        localStale = true;
        ++changeCount;
        VisualChanges::Mark();
        if (worldStale != WORLD_ALL) MarkWorldStale();
    }
    // Marks the world values of this transform and all below it stale.
    void MarkWorldStale();
    template <typename T>
    void Assign(T& field, const T& value) {
        if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
        field = value;
        MarkMoved();
    }

    Object& owner;
    Vec3 localPosition{0.0f};
    Quat localRotation = IdentityQuat();
    Vec3 localScale{1.0f};
    mutable Mat4 localMatrix{1.0f};
    mutable Mat4 worldMatrix{1.0f};
    mutable Quat worldRotation = IdentityQuat();
    mutable Vec3 worldScale{1.0f};
    mutable bool localStale = true;
    mutable uint8_t worldStale = WORLD_ALL;
    uint64_t changeCount = 0;
};

}  // namespace Engine
