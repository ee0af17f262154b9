#pragma once
// RaycastHit: what a ray cast found.
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace Engine {

struct RaycastHit {
    Ref<Collider> collider;
    Ref<Object> object;   // the collider's object
    Vec3 point{0.0f};     // where the ray enters the collider
    Vec3 normal{0.0f};    // the collider's surface normal there, against the ray
    float distance = 0.0f;
};

}  // namespace Engine
