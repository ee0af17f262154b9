/*
 * Stores placement relative to the parent and works out world values when asked, going up the
 * parents only as far as the kept values are stale. World setters go the other way: they turn the
 * value into the parent's space and store it through Assign, which marks what depends on it.
 * SetParent moves the owning pointer between child lists and, if asked, rewrites the local values
 * to keep the placement.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace Engine {

Transform* Transform::Parent() const { return owner.parent ? &owner.parent->transform : nullptr; }

// A child with even one fresh value is still entered: after only its rotation was read, its bits
// are 7 - 2 = 5, not 7. Through MarkMoved the count can go up by two for one setter, so compare
// counts only for equality.
void Transform::MarkWorldStale() {
    worldStale = WORLD_ALL;
    ++changeCount;
    for (const auto& child : owner.children)
        if (child->transform.worldStale != WORLD_ALL) child->transform.MarkWorldStale();
}

const Mat4& Transform::LocalMatrix() const {
    if (localStale) {
        // Scale applies first, then rotation, then translation: with scale 2, no rotation and
        // position (5,0,0), the local point (1,0,0) lands at (7,0,0).
        Mat4 m = glm::translate(Mat4(1.0f), localPosition);
        m *= glm::mat4_cast(localRotation);
        localMatrix = glm::scale(m, localScale);
        localStale = false;
    }
    return localMatrix;
}

const Mat4& Transform::LocalToWorld() const {
    if (worldStale & WORLD_MATRIX) {
        const Transform* parent = Parent();
        // Asking the parent makes its matrix fresh first, which keeps the rule that nothing fresh
        // lies below something stale.
        worldMatrix = parent ? parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
        worldStale &= ~WORLD_MATRIX;
    }
    return worldMatrix;
}

Vec3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const Vec3& world) {
    const Transform* parent = Parent();
    Assign(localPosition, parent ? parent->InverseTransformPoint(world) : world);
}

Quat Transform::Rotation() const {
    if (worldStale & WORLD_ROTATION) {
        const Transform* parent = Parent();
        // Normalized so that rounding errors don't build up down a long chain.
        worldRotation = parent ? glm::normalize(parent->Rotation() * localRotation) : localRotation;
        worldStale &= ~WORLD_ROTATION;
    }
    return worldRotation;
}

void Transform::SetRotation(const Quat& world) {
    const Transform* parent = Parent();
    // World is parent times local, so the parent's inverse goes on the left.
    Assign(localRotation, glm::normalize(parent ? glm::inverse(parent->Rotation()) * world : world));
}

Vec3 Transform::LossyScale() const {
    if (worldStale & WORLD_SCALE) {
        const Transform* parent = Parent();
        worldScale = parent ? parent->LossyScale() * localScale : localScale;
        worldStale &= ~WORLD_SCALE;
    }
    return worldScale;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    Object* target = newParent ? &newParent->owner : nullptr;
    if (target == owner.parent) return;
    for (Object* up = target; up; up = up->parent)
        if (up == &owner) return;  // can't move under its own subtree

    // Read before the parent changes, since afterwards they would come from the new one.
    const Vec3 worldPosition = Position();
    const Quat worldRotation = Rotation();
    const Vec3 worldScale = LossyScale();

    Scene& scene = owner.scene;
    auto& from = owner.parent ? owner.parent->children : scene.roots;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& child) { return child.get() == &owner; });
    // Ownership is taken out first; otherwise the erase would free this very object.
    std::unique_ptr<Object> self = std::move(*it);
    from.erase(it);
    owner.parent = target;
    // The local values are unchanged here, so only the world ones are marked.
    MarkWorldStale();
    VisualChanges::Mark();
    (target ? target->children : scene.roots).push_back(std::move(self));

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // For a world scale of 6 under a parent scale of 2, the local scale becomes 3. On an axis
        // where the parent's scale is 0 there is nothing to divide by, and the world scale is used
        // as it is.
        const Vec3 parentScale = target ? target->transform.LossyScale() : Vec3(1.0f);
        localScale = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                          parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                          parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
        MarkMoved();
    }
    owner.RefreshActivation(target ? target->activeInHierarchy : true);
}

size_t Transform::ChildCount() const { return owner.children.size(); }

// An index out of range throws std::out_of_range.
Transform& Transform::GetChild(size_t index) const { return owner.children.at(index)->transform; }

Transform* Transform::Find(std::string_view name) const {
    for (const auto& child : owner.children)
        if (child->name == name) return &child->transform;
    return nullptr;
}

// The walk starts at the object itself, so a transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Object* up = &owner; up; up = up->parent)
        if (up == &ancestor.owner) return true;
    return false;
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    const Vec3 direction = target - Position();
    if (glm::length(direction) < 1e-6f) return;
    const Vec3 forward = glm::normalize(direction);
    // Straight up or down: any other up keeps the turn defined.
    const Vec3 useUp = std::fabs(glm::dot(forward, glm::normalize(up))) > 0.9999f ? Vec3(0, 0, 1) : up;
    SetRotation(glm::quatLookAtLH(forward, useUp));
}

}  // namespace Engine
