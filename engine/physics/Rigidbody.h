#pragma once
// Rigidbody: makes an object a body. A kinematic body is moved by its Transform (tweens, code)
// and never by the world; it still counts for trigger contacts. A dynamic body is moved by the
// world each fixed step: gravity, forces, drag, and contacts with solid colliders.
// Switching a body to kinematic stops it; switching it back starts it at rest.
// Forces of ForceMode::Force and Acceleration act over the next fixed step; Impulse and
// VelocityChange change the velocity at once. Kinematic bodies ignore forces.
#include <cstdint>

#include "engine/core/EnumInfo.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Engine {

class ComponentRegistry;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Axes a body may not move along or turn about (world axes).
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
// True when every axis of `flags` is frozen in `set`.
constexpr bool HasConstraints(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flags)) == static_cast<uint32_t>(flags);
}

template <>
struct EnumInfo<RigidbodyConstraints> {
    static constexpr EnumMember<RigidbodyConstraints> members[] = {
        {"None", RigidbodyConstraints::None},
        {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
        {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
        {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
        {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
        {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
        {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
        {"FreezePosition", RigidbodyConstraints::FreezePosition},
        {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
        {"FreezeAll", RigidbodyConstraints::FreezeAll},
    };
};

class Rigidbody final : public Component {
public:
    static void Bind(ComponentRegistry& registry);

    static constexpr float MIN_MASS = 1e-4f;

    bool IsKinematic() const { return isKinematic; }
    void SetKinematic(bool value);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool value) { useGravity = value; }
    float Mass() const { return mass; }
    void SetMass(float value) { mass = value; }
    float Drag() const { return drag; }
    void SetDrag(float value) { drag = value; }
    float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float value) { angularDrag = value; }
    RigidbodyConstraints Constraints() const { return constraints; }
    void SetConstraints(RigidbodyConstraints value);

    // World velocity of the centre of mass, and world angular velocity in radians per second.
    const Vec3& Velocity() const { return velocity; }
    void SetVelocity(const Vec3& value);
    const Vec3& AngularVelocity() const { return angularVelocity; }
    void SetAngularVelocity(const Vec3& value);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // A force through a world point: it also turns the body about its centre of mass.
    void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
    // A push away from `position`, through the point of the body nearest to it, scaled by
    // 1 - distance / radius (nothing at or past the radius; radius 0: no falloff). The upwards
    // modifier moves the apparent centre down by that much, so the push lifts the body.
    void AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // The centre of the body's first collider on its own object, placed in the world.
    Vec3 WorldCenterOfMass() const;
    // A dynamic body at rest on something sleeps until a force, a hit or a lost support wakes it.
    bool IsSleeping() const { return sleeping; }
    void WakeUp();

    void OnEnable() override;

private:
    friend class PhysicsWorld;

    // What the world needs of the body this step, with the frozen axes taken out.
    struct MassFrame {
        Vec3 centerOfMass{0.0f};
        float inverseMass = 1.0f;
        Vec3 linearMask{1.0f};
        glm::mat3 inertia{1.0f};
        glm::mat3 inverseInertia{1.0f};
    };
    MassFrame ComputeMassFrame() const;
    Vec3 LocalCenterOfMass() const;
    void ApplyConstraintsToVelocity();

    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    Vec3 velocity{0.0f};
    Vec3 angularVelocity{0.0f};
    Vec3 pendingForce{0.0f};
    Vec3 pendingTorque{0.0f};
    float restingTime = 0.0f;
    bool sleeping = false;
    bool listed = false;  // in the world's list (kept by the world)
    int dynamicIndex = -1;  // its place among the world's moving bodies at the last step (kept by the world)
};

}  // namespace Engine
