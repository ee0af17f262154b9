/*
 * Turns the distance its object has covered since the last update into a lean of the target bone,
 * and eases the bone towards it. The position is stored even while there is no bone, so one set
 * later starts from a single step.
 */
#include "board/CarBoneRotator.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Object.h"

namespace GAME::Scripts {

void CarBoneRotator::Update() {
    const Engine::Vec3 position = GetObject().GetTransform().Position();
    const Engine::Vec3 delta = position - lastPosition;
    if (Engine::Object* bone = targetBone.Get()) {
        // A step of 0.05 along z asks for -10 about x; no step asks for no turn.
        const Engine::Quat target = Engine::EulerToQuat({-200.0f * delta.z, 0.0f, 200.0f * delta.x});
        Engine::Transform& transform = bone->GetTransform();
        Engine::Quat current = transform.LocalRotation();
        // The shorter way: a quaternion and its negation are the same turn.
        if (glm::dot(current, target) < 0.0f) current = -current;
        // About 0.6 of the gap is left after one update, 0.36 after two. Blending shortens the
        // quaternion, hence the normalize.
        transform.SetLocalRotation(glm::normalize(current + (target - current) * 0.4f));
    }
    lastPosition = GetObject().GetTransform().Position();
}

void CarBoneRotator::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<CarBoneRotator>("CarBoneRotator")
        .Field("targetBone", &CarBoneRotator::targetBone);
}

}  // namespace GAME::Scripts
