#pragma once
// Physics: ray casts against the current app's colliders.
//   RaycastHit hit;
//   if (Physics::Raycast({origin, forward}, 2.0f, LayerMask::GetMask({"Car"}), hit)) ...
//   if (Physics::RaycastFromScreen(*Camera::Main(), pointer, 200.0f, mask, hit)) ...
// Hits are on enabled colliders of active objects whose layer is in the mask, within maxDistance
// of the ray's origin. A ray that starts inside a collider does not hit that one.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class Camera;

class Physics {
public:
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

    static bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit, bool hitTriggers = true);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                              bool hitTriggers = true);
    // From the camera's near plane through a pixel of the screen (origin bottom left, y up).
    static bool RaycastFromScreen(const Camera& camera, const Vec2& pixel, float maxDistance, uint32_t layerMask,
                                  RaycastHit& hit, bool hitTriggers = true);
};

}  // namespace Engine
