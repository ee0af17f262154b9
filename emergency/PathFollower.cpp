/*
 * Keeps one number, the distance travelled, and places the object on the curve from it each frame.
 * Start and OnPathChanged reset that number to the nearest point of the curve, while Update
 * advances it unless a car is ahead.
 */
#include "emergency/PathFollower.h"

#include "engine/app/App.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"
#include "engine/time/Clock.h"

namespace GAME::Scripts {

// A path set before the first frame is joined where it passes closest, and followed through
// its changes; a path set later starts at its beginning.
void PathFollower::Start() {
    Engine::CurvePath* path = followedPath.Get();
    if (!path) return;
    distanceTravelled = path->ClosestDistanceTo(GetObject().GetTransform().Position());
    path->OnChanged.Add(this, &PathFollower::OnPathChanged);
    // Remembers which path was subscribed to, since followedPath may be replaced later and
    // OnDestroy must unsubscribe from the old one.
    watched = followedPath;
}

void PathFollower::OnDestroy() {
    if (Engine::CurvePath* path = watched.Get()) path->OnChanged.Remove(this, &PathFollower::OnPathChanged);
}

void PathFollower::OnPathChanged() {
    if (Engine::CurvePath* path = followedPath.Get())
        distanceTravelled = path->ClosestDistanceTo(GetObject().GetTransform().Position());
}

void PathFollower::Update() {
    Engine::CurvePath* path = followedPath.Get();
    // Without a path the object rests, which lets a follower wait on the ambulance until
    // OnReachedLastLine hands it one.
    if (!path) return;
    Engine::Transform& transform = GetObject().GetTransform();
    if (!bypassRaycast) {
        const Engine::Vec3 up(0.0f, 0.1f, 0.0f);
        Engine::RaycastHit hit;
        // The ray starts 0.1 above the object and rises slightly, to about 0.3 after 2 units. On a
        // hit the distance stays put, so the drive resumes from the same point.
        if (Engine::Physics::Raycast({transform.Position() + up, glm::normalize(transform.Forward() + up)}, LOOK_AHEAD,
                                     Engine::LayerMask::GetMask({"Car"}), hit))
            return;
    }
    // At speed 5 a frame of 0.02 s adds 0.1 units. The sum is not wrapped here;
    // endOfPathInstruction settles what lies past the end.
    distanceTravelled += speed * static_cast<float>(Engine::App::Current().GetClock().DeltaTime());
    transform.SetPosition(path->PointAtDistance(distanceTravelled, endOfPathInstruction));
    transform.SetRotation(path->RotationAtDistance(distanceTravelled, endOfPathInstruction));
}

void PathFollower::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<PathFollower>("PathFollower")
        .Field("followedPath", &PathFollower::followedPath)
        .Field("endOfPathInstruction", &PathFollower::endOfPathInstruction)
        .Field("speed", &PathFollower::speed)
        .Field("bypassRaycast", &PathFollower::bypassRaycast);
}

}  // namespace GAME::Scripts
