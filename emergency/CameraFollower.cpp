#include "emergency/CameraFollower.h"

#include <memory>

#include "board/CarSlotsBrain.h"
#include "board/GameEvents.h"
#include "board/LevelSenario.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"

namespace GAME::Scripts {

void CameraFollower::Awake() {
    _currentOffset = offset;
    GameEvents::OnEmergencyReachedEndpoint.Add(this, &CameraFollower::OnEmergencyReachedEndPoint);
    GameEvents::OnCarHitObstacle.Add(this, &CameraFollower::DisableFollow);
    GameEvents::OnPrepareSecondPart.Add(this, &CameraFollower::EnableFollow);
    LevelSenario::OnEmergencySpawned.Add(this, &CameraFollower::FrameSpawnedEmergency);
}

void CameraFollower::OnDestroy() {
    GameEvents::OnEmergencyReachedEndpoint.Remove(this, &CameraFollower::OnEmergencyReachedEndPoint);
    GameEvents::OnCarHitObstacle.Remove(this, &CameraFollower::DisableFollow);
    GameEvents::OnPrepareSecondPart.Remove(this, &CameraFollower::EnableFollow);
    LevelSenario::OnEmergencySpawned.Remove(this, &CameraFollower::FrameSpawnedEmergency);
}

void CameraFollower::FrameSpawnedEmergency() {
    SetOffset(Engine::Vec3(0.0f, -3.0f, -2.0f), true);
    SetCamStartPosition();
    OffsetFadeToDefault(0.5f);
    EnableFollow();
}

void CameraFollower::SetOffset(Engine::Vec3 targetOffset, bool sum) {
    _currentOffset = sum ? offset + targetOffset : targetOffset;
}

void CameraFollower::SetCamStartPosition() {
    // Without an ambulance there is nothing to stand behind.
    ICar* emergency = LevelSenario::Emergency.Get();
    if (!emergency) return;
    GetTransform().SetPosition(emergency->GetTransform().Position() + _currentOffset);
}

void CameraFollower::OffsetFadeToDefault(float time) {
    // Each fade runs its own value, so two fades at once both write the offset in use.
    auto faded = std::make_shared<Engine::Vec3>(_currentOffset);
    Engine::Tweens::Value<Engine::Vec3>(
        this, [faded] { return *faded; }, [faded](Engine::Vec3 v) { *faded = v; }, offset, time)
        .OnUpdate([this, faded] { _currentOffset = *faded; });
}

void CameraFollower::EnableFollow() {
    _canFollowBackup = canFollow;
    canFollow = true;
}

void CameraFollower::DisableFollow() { canFollow = false; }

void CameraFollower::OnAmbulanceReachedStartLine() {
    canFollow = _canFollowBackup;
    Engine::Log::Info("OnAmbulanceStartLine");
}

// Ran after the frame's updates and tweens have moved the ambulance. The step takes no frame
// time: the camera closes the same share of the way each frame.
void CameraFollower::LateUpdate() {
    ICar* emergency = LevelSenario::Emergency.Get();
    if (!canFollow || !emergency) return;
    Engine::Transform& camera = GetTransform();
    const Engine::Vec3 vehicle = emergency->GetTransform().Position();
    const Engine::Vec3 current = camera.Position();
    const Engine::Vec3 target((canFollowX ? vehicle.x : 0.0f) + _currentOffset.x, vehicle.y + _currentOffset.y,
                              vehicle.z + _currentOffset.z);
    camera.SetPosition(current + (target - current) * FOLLOW_FACTOR);
}

// Only levels without a second area end here, so the first area is the level's only one.
void CameraFollower::OnEmergencyReachedEndPoint() {
    canFollow = false;
    LevelSenario* senario = LevelSenario::Instance();
    CarSlotsBrain* area = senario ? senario->firstArea.Get() : nullptr;
    CarSlot* front = area ? area->SlotAt(Engine::Vec2i(0, 0)) : nullptr;
    if (!front) {
        Engine::Log::Warning("CameraFollower: no front line slot to slide to");
        return;
    }
    Engine::Tweens::MoveZ(&GetObject(), front->GetTransform().Position().z, END_POINT_SECONDS)
        .SetEase(Engine::Ease::InOutSine);
}

}  // namespace GAME::Scripts
