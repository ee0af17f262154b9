#pragma once
// CameraFollower: the puzzle camera trailing the running ambulance (LevelSenario::Emergency).
// Every late update it closes 22 % of the way to the ambulance plus the offset in use; while
// there is no ambulance, or following is off, the camera stays where it is.
// - Level start (LevelSenario::OnEmergencySpawned): the offset drops by (0, -3, -2), the camera
//   jumps there, the offset glides back to the default over 0.5 s and following is switched on.
// - The entry drive's end (OnAmbulanceReachedStartLine) restores the following remembered at
//   the level start, so with canFollow authored false the camera follows only during that drive.
// - A crash of any car stops it for the rest of the level; reaching the end point stops it and
//   slides the camera forward to the front line.
// It is a manager of the game scene and outlives the levels: its flags carry over.
#include "core/Singleton.h"
#include "engine/core/Math.h"

namespace GAME::Scripts {

class CameraFollower : public Quillmoor::Helpers::Singleton<CameraFollower> {
public:
    static constexpr float FOLLOW_FACTOR = 0.22f;  // of the remaining way, each frame
    static constexpr float END_POINT_SECONDS = 1.0f;

    // The default offset of the camera from the ambulance, in world units.
    Engine::Vec3 offset{0.0f};
    // False: the camera keeps to the column line x = offset.x whatever column the ambulance is in.
    bool canFollowX = false;
    bool canFollow = false;

    const Engine::Vec3& CurrentOffset() const { return _currentOffset; }
    bool CanFollowBackup() const { return _canFollowBackup; }

    void SetOffset(Engine::Vec3 targetOffset, bool sum);
    void SetCamStartPosition();
    // Glides the offset in use back to the default; a later call runs beside a running one.
    void OffsetFadeToDefault(float time);
    void EnableFollow();
    void DisableFollow();
    void OnAmbulanceReachedStartLine();

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void OnEmergencyReachedEndPoint();
    // The level start's framing, in the order the fill calls it.
    void FrameSpawnedEmergency();

    Engine::Vec3 _currentOffset{0.0f};
    bool _canFollowBackup = false;
};

}  // namespace GAME::Scripts
