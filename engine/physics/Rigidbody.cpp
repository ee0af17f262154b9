/*
 * Turns forces, torques and explosions into velocity changes or pending totals for one body, and
 * works out the mass properties they depend on. Continuous modes add to the pending force and
 * torque, which wait for the world's step, while instant modes change the velocities here. Changes
 * to velocity pass through the constraint mask, so frozen axes stay at zero, and pushes also wake
 * the body. Mass, centre and inertia are derived afresh from the transform and the first collider
 * at each call, so nothing cached can go stale.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/ServiceTable.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Object.h"

namespace Engine {
namespace {

// Gives 0 for a frozen axis and 1 for a free one, so multiplying a vector by the mask removes its
// frozen components. FreezePositionY alone gives a linear mask of (1, 0, 1).
Vec3 AxisMask(RigidbodyConstraints set, RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
    return {HasConstraints(set, x) ? 0.0f : 1.0f, HasConstraints(set, y) ? 0.0f : 1.0f,
            HasConstraints(set, z) ? 0.0f : 1.0f};
}

Vec3 LinearMask(RigidbodyConstraints set) {
    using C = RigidbodyConstraints;
    return AxisMask(set, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
}

Vec3 AngularMask(RigidbodyConstraints set) {
    using C = RigidbodyConstraints;
    return AxisMask(set, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ);
}

glm::mat3 Diagonal(const Vec3& values) {
    glm::mat3 out(0.0f);
    for (int i = 0; i < 3; ++i) out[i][i] = values[i];
    return out;
}

}  // namespace

void Rigidbody::SetKinematic(bool value) {
    // Setting the same value again must not stop a moving body or wake a sleeping one.
    if (isKinematic == value) return;
    isKinematic = value;
    velocity = angularVelocity = pendingForce = pendingTorque = Vec3(0.0f);
    WakeUp();
}

// Motion already under way along a newly frozen axis is zeroed at once. Unlike the velocity
// setters, this does not wake the body.
void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    constraints = value;
    ApplyConstraintsToVelocity();
}

void Rigidbody::SetVelocity(const Vec3& value) {
    velocity = value;
    ApplyConstraintsToVelocity();
    WakeUp();
}

void Rigidbody::SetAngularVelocity(const Vec3& value) {
    angularVelocity = value;
    ApplyConstraintsToVelocity();
    WakeUp();
}

void Rigidbody::ApplyConstraintsToVelocity() {
    velocity *= LinearMask(constraints);
    angularVelocity *= AngularMask(constraints);
}

void Rigidbody::WakeUp() {
    sleeping = false;
    restingTime = 0.0f;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (isKinematic) return;
    // The floor keeps the divisions finite for a zero or negative mass. With mass 2, an Impulse of
    // 10 adds 5 to the velocity, and an Acceleration of 10 adds 20 to the pending force.
    const float safeMass = std::max(mass, MIN_MASS);
    switch (mode) {
        case ForceMode::Force: pendingForce += force; break;
        case ForceMode::Acceleration: pendingForce += force * safeMass; break;
        case ForceMode::Impulse: velocity += force / safeMass; break;
        case ForceMode::VelocityChange: velocity += force; break;
    }
    // Masks the velocities only; the pending force keeps its components on frozen axes.
    ApplyConstraintsToVelocity();
    WakeUp();
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (isKinematic) return;
    const MassFrame frame = ComputeMassFrame();
    switch (mode) {
        case ForceMode::Force: pendingTorque += torque; break;
        case ForceMode::Acceleration: pendingTorque += frame.inertia * torque; break;
        case ForceMode::Impulse: angularVelocity += frame.inverseInertia * torque; break;
        case ForceMode::VelocityChange: angularVelocity += torque; break;
    }
    ApplyConstraintsToVelocity();
    WakeUp();
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
    if (isKinematic) return;
    AddForce(force, mode);
    // The lever arm runs from the centre of mass to the point: an offset of (1, 0, 0) with force
    // (0, 1, 0) gives torque (0, 0, 1).
    AddTorque(glm::cross(position - WorldCenterOfMass(), force), mode);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (isKinematic) return;
    // The nearest point of the body's own colliders; without any, its centre of mass.
    const Vec3 centerOfMass = WorldCenterOfMass();
    Vec3 nearest = centerOfMass;
    float nearestDistance = std::numeric_limits<float>::max();
    std::vector<Collider*> colliders;
    GetObject().GetComponentsInChildren(colliders);
    for (Collider* collider : colliders) {
        // A child object's collider may be attached to another body, and must not count as this
        // one's surface.
        if (!collider->IsActiveAndEnabled() || collider->AttachedRigidbody() != this) continue;
        const Vec3 point = collider->ClosestPoint(position);
        const float distance = glm::length(point - position);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = point;
        }
    }
    const float distance = glm::length(nearest - position);
    // At radius 10 and distance 4 the push keeps 0.6 of its force. The radius test also guards the
    // division below.
    if (radius > 0.0f && distance >= radius) return;
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;

    // The lowered source affects the direction only; distance and falloff were measured from the
    // real position.
    const Vec3 source = position - Vec3(0.0f, upwardsModifier, 0.0f);
    Vec3 direction = nearest - source;
    // An explosion inside the body pushes it out along the line to its centre of mass.
    if (glm::length(direction) < 1e-6f) direction = centerOfMass - source;
    // Normalizing a zero vector would give NaN, so straight up is the last resort.
    if (glm::length(direction) < 1e-6f) direction = Vec3(0.0f, 1.0f, 0.0f);
    AddForceAtPosition(glm::normalize(direction) * (force * falloff), nearest, mode);
}

Vec3 Rigidbody::LocalCenterOfMass() const {
    if (const Collider* collider = GetObject().GetComponent<Collider>()) return collider->Center();
    return Vec3(0.0f);
}

Vec3 Rigidbody::WorldCenterOfMass() const { return GetTransform().TransformPoint(LocalCenterOfMass()); }

Rigidbody::MassFrame Rigidbody::ComputeMassFrame() const {
    const Transform& transform = GetTransform();
    const float safeMass = std::max(mass, MIN_MASS);
    const Vec3 scale = glm::abs(transform.LossyScale());

    // Principal moments in the body's own axes, from the shape of its first collider.
    Vec3 moments;
    const Collider* collider = GetObject().GetComponent<Collider>();
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(collider)) {
        // A sphere stays round under uneven scale, so the largest axis sets its radius.
        const float r = std::abs(sphere->Radius()) * std::max(scale.x, std::max(scale.y, scale.z));
        moments = Vec3(0.4f * safeMass * r * r);
    } else {
        // A missing collider, or one of another kind, counts as a unit cube times the scale. Mass
        // 12 and size (1, 2, 3) give moments (13, 10, 5).
        const auto* box = dynamic_cast<const BoxCollider*>(collider);
        const Vec3 size = (box ? box->Size() : Vec3(1.0f)) * scale;
        const Vec3 s2 = size * size;
        moments = Vec3(s2.y + s2.z, s2.x + s2.z, s2.x + s2.y) * (safeMass / 12.0f);
    }
    // Keeps the reciprocals below finite when the size or scale is zero.
    moments = glm::max(moments, Vec3(1e-6f));

    const glm::mat3 rotation = glm::mat3_cast(transform.Rotation());
    const glm::mat3 frozen = Diagonal(AngularMask(constraints));
    MassFrame frame;
    frame.centerOfMass = transform.TransformPoint(LocalCenterOfMass());
    frame.inverseMass = 1.0f / safeMass;
    frame.linearMask = LinearMask(constraints);
    frame.inertia = rotation * Diagonal(moments) * glm::transpose(rotation);
    // Masking on both sides clears the rows and columns of frozen world axes: torque about them
    // does nothing, and torque about free axes cannot leak into them. The plain inertia above
    // stays unmasked.
    frame.inverseInertia =
        frozen * rotation * Diagonal(1.0f / moments) * glm::transpose(rotation) * frozen;
    return frame;
}

void Rigidbody::OnEnable() {
    // Without a physics world the body is simply not registered.
    if (auto* physics = ServiceTable::Find<PhysicsWorld>()) physics->Add(*this);
}

// Constraints are written as a list of names: ["FreezePositionY", "FreezeRotation"].
template <>
struct FieldReader<RigidbodyConstraints> {
    static RigidbodyConstraints Read(const DataReader& r, const SpawnContext&) {
        RigidbodyConstraints constraints = RigidbodyConstraints::None;
        // Names combine by OR, so order and repeats do not matter and an empty list gives None.
        // The example above gives 4 | 112 = 116.
        for (RigidbodyConstraints flag : r.As<std::vector<RigidbodyConstraints>>()) constraints = constraints | flag;
        return constraints;
    }
};

// Fields bind straight to the members, so loaded values bypass the setters; a loaded mass is
// floored only where it is used.
void Rigidbody::Bind(ComponentRegistry& registry) {
    registry.Register<Rigidbody>("Rigidbody")
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("constraints", &Rigidbody::constraints);
}

}  // namespace Engine
