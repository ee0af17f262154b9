/*
 * Forwards static ray casts to the PhysicsWorld found in the service table, so callers need no
 * reference to it. The world must be registered before a cast, as the result of Get is used
 * unchecked.
 */
#include "engine/physics/Physics.h"

#include "engine/core/ServiceTable.h"
#include "engine/render/Camera.h"

namespace Engine {

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit, bool hitTriggers) {
    return ServiceTable::Get<PhysicsWorld>().Raycast(ray, maxDistance, layerMask, hit, hitTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask, bool hitTriggers) {
    return ServiceTable::Get<PhysicsWorld>().RaycastAll(ray, maxDistance, layerMask, hitTriggers);
}

// The distance counts from the origin of the ray the camera returns.
bool Physics::RaycastFromScreen(const Camera& camera, const Vec2& pixel, float maxDistance, uint32_t layerMask,
                                RaycastHit& hit, bool hitTriggers) {
    return Raycast(camera.ScreenPointToRay(pixel), maxDistance, layerMask, hit, hitTriggers);
}

}  // namespace Engine
