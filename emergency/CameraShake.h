#pragma once
// CameraShake: a short jolt of the puzzle camera when a car crashes (GameEvents::OnCarHitObstacle:
// the ambulance's fatal contact or a car thrown by an obstacle). The camera trembles about the
// place it stands in, in its own right and up directions, dying away over `duration` seconds of
// game time.
// Put it on the camera object after the CameraFollower: late updates run in creation order, so
// the shake moves the camera only after the follower has placed it, and at the next frame's
// update it puts the camera back exactly where it was before anything else reads or moves it.
// The follower never sees the shake, and once it ends the camera stands where the follower put it.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Engine {
class ComponentRegistry;
}

namespace GAME::Scripts {

class CameraShake : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    float amplitude = 0.3f;  // world units, at the start
    float duration = 0.4f;    // seconds of game time
    float frequency = 24.0f;  // trembles per second

    // Starts a shake at full strength (again from the start if one runs).
    void Shake();
    bool IsShaking() const { return _elapsed >= 0.0f; }
    // The displacement, in the camera's own axes, `elapsed` seconds into a shake; zero from
    // `duration` on.
    Engine::Vec3 OffsetAt(float elapsed) const;

    void Awake() override;
    void OnDestroy() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    // Puts the camera back where the shake found it, unless something has placed it since.
    void Restore();

    float _elapsed = -1.0f;  // negative: no shake
    bool _applied = false;
    Engine::Vec3 _rest{0.0f};
    Engine::Vec3 _shaken{0.0f};
};

}  // namespace GAME::Scripts
