#include "emergency/CameraFollower.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "board/CarSlotsBrain.h"
#include "board/GameEvents.h"
#include "board/LevelSenario.h"
#include "core/LevelBrain.h"
#include "emergency/BoardFraming.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"

namespace GAME::Scripts {

void CameraFollower::Awake() {
    _currentOffset = offset;
    _defaultOffset = offset;
    GameEvents::OnEmergencyReachedEndpoint.Add(this, &CameraFollower::OnEmergencyReachedEndPoint);
    GameEvents::OnCarHitObstacle.Add(this, &CameraFollower::DisableFollow);
    GameEvents::OnPrepareSecondPart.Add(this, &CameraFollower::FrameSecondArea);
    LevelSenario::OnEmergencySpawned.Add(this, &CameraFollower::FrameSpawnedEmergency);
}

void CameraFollower::OnDestroy() {
    GameEvents::OnEmergencyReachedEndpoint.Remove(this, &CameraFollower::OnEmergencyReachedEndPoint);
    GameEvents::OnCarHitObstacle.Remove(this, &CameraFollower::DisableFollow);
    GameEvents::OnPrepareSecondPart.Remove(this, &CameraFollower::FrameSecondArea);
    LevelSenario::OnEmergencySpawned.Remove(this, &CameraFollower::FrameSpawnedEmergency);
}

void CameraFollower::FrameSpawnedEmergency() {
    // The ambulance is spawned behind its slot and drives in; the framing is for where it stops.
    const LevelSenario* senario = LevelSenario::Instance();
    const auto* levels = Quillmoor::Core::Level::LevelBrain::Instance();
    CarSlotsBrain* area = senario ? senario->firstArea.Get() : nullptr;
    const CarSlot* start = area && levels && levels->currentLevel
                               ? area->SlotAt(levels->currentLevel->emergencyCarStartPoint)
                               : nullptr;
    FrameArea(start ? area : nullptr, start ? start->GetTransform().Position() : Engine::Vec3(0.0f));
    SetOffset(Engine::Vec3(0.0f, -3.0f, -2.0f), true);
    SetCamStartPosition();
    OffsetFadeToDefault(0.5f);
    EnableFollow();
}

// The ambulance crosses into the second area's back row in the column it reached the front
// line in; the camera follows it there and settles on the second area's framing.
void CameraFollower::FrameSecondArea() {
    const LevelSenario* senario = LevelSenario::Instance();
    CarSlotsBrain* second = senario ? senario->secondArea.Get() : nullptr;
    const ICar* ambulance = LevelSenario::Emergency.Get();
    const CarSlot* from = ambulance ? ambulance->mySlot.Get() : nullptr;
    const CarSlot* entry = second && from ? second->SlotAt({from->myCoords.x, second->rowCount - 1}) : nullptr;
    if (entry) {
        FrameArea(second, entry->GetTransform().Position());
        OffsetFadeToDefault(CROSSING_SECONDS);
    }
    EnableFollow();
}

void CameraFollower::FrameArea(CarSlotsBrain* area, Engine::Vec3 anchor) {
    _framedArea = frameBoard ? area : nullptr;
    _framedAnchor = anchor;
    _framedViewport = Engine::Camera::Viewport();
    _defaultOffset = FramedOffset();
}

Engine::Vec3 CameraFollower::FramedOffset() const {
    const CarSlotsBrain* area = _framedArea.Get();
    const Engine::Camera* camera = GetObject().GetComponent<Engine::Camera>();
    if (!area || !camera) return offset;
    const Engine::Vec2i viewport = Engine::Camera::Viewport();
    const float scale = Engine::Canvas::FrameFor(viewport).scale;
    const BoardFraming::Window window =
        BoardFraming::WindowFromMargins(viewport, marginSides * scale, marginBottom * scale, marginTop * scale);
    const float aspect = static_cast<float>(std::max(viewport.x, 1)) / static_cast<float>(std::max(viewport.y, 1));
    const std::optional<Engine::Vec3> at =
        BoardFraming::Fit(BoardFraming::AreaBox(*area, ROOF_HEIGHT, FRAME_MARGIN), GetTransform().Forward(),
                          camera->FieldOfView(), aspect, window);
    if (!at) {
        Engine::Log::Warning("CameraFollower: the board cannot be framed from this tilt; the authored offset holds");
        return offset;
    }
    // Across, the follow rule aims at the column line unless it follows the ambulance's x.
    Engine::Vec3 framed = *at - _framedAnchor;
    if (!canFollowX) framed.x = at->x;
    return framed;
}

void CameraFollower::SetOffset(Engine::Vec3 targetOffset, bool sum) {
    _currentOffset = sum ? _defaultOffset + targetOffset : targetOffset;
}

void CameraFollower::SetCamStartPosition() {
    // Without an ambulance there is nothing to stand behind.
    ICar* emergency = LevelSenario::Emergency.Get();
    if (!emergency) return;
    GetTransform().SetPosition(emergency->GetTransform().Position() + _currentOffset);
}

void CameraFollower::OffsetFadeToDefault(float time) {
    // Each fade runs its own value, so two fades at once both write the offset in use. A
    // reframing on the way (the screen changed shape) moves the default; the fade carries the
    // move along, so it still ends on the default.
    auto faded = std::make_shared<Engine::Vec3>(_currentOffset);
    const Engine::Vec3 to = _defaultOffset;
    Engine::Tweens::Value<Engine::Vec3>(
        this, [faded] { return *faded; }, [faded](Engine::Vec3 v) { *faded = v; }, to, time)
        .OnUpdate([this, faded, to] { _currentOffset = *faded + (_defaultOffset - to); });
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
    // A new screen shape frames the board anew; the camera and the offset in use move with it.
    if (_framedArea && Engine::Camera::Viewport() != _framedViewport) {
        _framedViewport = Engine::Camera::Viewport();
        const Engine::Vec3 moved = FramedOffset() - _defaultOffset;
        _defaultOffset += moved;
        _currentOffset += moved;
        GetTransform().SetPosition(GetTransform().Position() + moved);
    }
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

void CameraFollower::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<CameraFollower>("CameraFollower")
        .Field("offset", &CameraFollower::offset)
        .Field("canFollowX", &CameraFollower::canFollowX)
        .Field("canFollow", &CameraFollower::canFollow)
        .Field("frameBoard", &CameraFollower::frameBoard)
        .Field("marginSides", &CameraFollower::marginSides)
        .Field("marginBottom", &CameraFollower::marginBottom)
        .Field("marginTop", &CameraFollower::marginTop);
}

}  // namespace GAME::Scripts
