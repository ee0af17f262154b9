/*
 * Jolts the camera for a short time after a car hits an obstacle. LateUpdate adds an offset to the
 * local position and the next Update takes it off, so the jolts do not add up and code moving the
 * camera in between starts from the unshaken place.
 */
#include "emergency/CameraShake.h"

#include <cmath>

#include "board/GameEvents.h"
#include "engine/app/App.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/time/Clock.h"

namespace GAME::Scripts {

void CameraShake::Awake() { GameEvents::OnCarHitObstacle.Add(this, &CameraShake::Shake); }

void CameraShake::OnDestroy() { GameEvents::OnCarHitObstacle.Remove(this, &CameraShake::Shake); }

void CameraShake::OnDisable() {
    Restore();
    _elapsed = -1.0f;
}

// A hit during a running shake starts it over at full strength.
void CameraShake::Shake() { _elapsed = 0.0f; }

Engine::Vec3 CameraShake::OffsetAt(float elapsed) const {
    if (elapsed < 0.0f || elapsed >= duration) return Engine::Vec3(0.0f);
    // Strong at once, then falling off quadratically; the two axes tremble at different rates
    // so the jolt does not read as a line.
    const float fade = 1.0f - elapsed / duration;
    // Half way through, fade is 0.5 and a quarter of the amplitude is left.
    const float strength = amplitude * fade * fade;
    constexpr float TAU = 6.2831853f;
    const float phase = TAU * frequency * elapsed;
    return {strength * std::sin(phase), 0.7f * strength * std::sin(1.37f * phase + 1.1f), 0.0f};
}

void CameraShake::Restore() {
    if (!_applied) return;
    _applied = false;
    Engine::Transform& camera = GetTransform();
    // If something else has moved the camera since the jolt, the newer position stays.
    if (camera.LocalPosition() == _shaken) camera.SetLocalPosition(_rest);
}

void CameraShake::Update() { Restore(); }

void CameraShake::LateUpdate() {
    if (!IsShaking()) return;
    _elapsed += static_cast<float>(Engine::App::Current().GetClock().DeltaTime());
    if (_elapsed >= duration) {
        _elapsed = -1.0f;
        return;
    }
    Engine::Transform& camera = GetTransform();
    _rest = camera.LocalPosition();
    // The rotation turns the offset into the camera's own axes; its z is 0, so the jolt runs
    // across the view, not along it.
    _shaken = _rest + camera.LocalRotation() * OffsetAt(_elapsed);
    camera.SetLocalPosition(_shaken);
    _applied = true;
}

void CameraShake::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<CameraShake>("CameraShake")
        .Field("amplitude", &CameraShake::amplitude)
        .Field("duration", &CameraShake::duration)
        .Field("frequency", &CameraShake::frequency);
}

}  // namespace GAME::Scripts
