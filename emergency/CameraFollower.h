#pragma once
// CameraFollower: the puzzle camera trailing the running ambulance (LevelSenario::Emergency).
// Every late update it closes 22 % of the way to the ambulance plus the offset in use; while
// there is no ambulance, or following is off, the camera stays where it is.
// - The default offset: with frameBoard on, the one that frames the area in play (BoardFraming)
//   when the ambulance stands in its slot, clear of the HUD's screen margins; it is worked out
//   again when the screen changes shape. Otherwise (or with no board) the authored offset.
// - Level start (LevelSenario::OnEmergencySpawned): the offset drops by (0, -3, -2), the camera
//   jumps there, the offset glides back to the default over 0.5 s and following is switched on.
// - The crossing into a second area (OnPrepareSecondPart) switches following on and glides the
//   offset to the second area's framing over the crossing's 2 s.
// - The entry drive's end (OnAmbulanceReachedStartLine) restores the following remembered at
//   the level start, so with canFollow authored false the camera follows only during that drive.
// - A crash of any car stops it for the rest of the level; reaching the end point stops it and
//   slides the camera forward to the front line.
// It is a manager of the game scene and outlives the levels: its flags carry over.
#include "board/CarSlotsBrain.h"
#include "core/Singleton.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace Engine {
class ComponentRegistry;
}

namespace GAME::Scripts {

class CameraFollower : public Quillmoor::Helpers::Singleton<CameraFollower> {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    static constexpr float FOLLOW_FACTOR = 0.22f;  // of the remaining way, each frame
    static constexpr float END_POINT_SECONDS = 1.0f;
    static constexpr float CROSSING_SECONDS = 2.0f;  // the ambulance's drive into a second area
    // The framed box reaches this high above the slots (the tallest car's roof) and this far
    // beyond their edges (past the lot's kerb), in world units.
    static constexpr float ROOF_HEIGHT = 1.6f;
    static constexpr float FRAME_MARGIN = 0.9f;

    // The authored offset of the camera from the ambulance, in world units.
    Engine::Vec3 offset{0.0f};
    // Frame the area in play instead of keeping the authored offset.
    bool frameBoard = false;
    // What the board keeps clear of, in the UI's reference units: the left and right edges,
    // the bottom (the city button) and the top (the HUD's bar).
    float marginSides = 0.0f;
    float marginBottom = 0.0f;
    float marginTop = 0.0f;
    // False: the camera keeps to the column line x = offset.x whatever column the ambulance is in.
    bool canFollowX = false;
    bool canFollow = false;

    const Engine::Vec3& CurrentOffset() const { return _currentOffset; }
    // The offset the camera glides back to: the framing of the area in play, or `offset`.
    const Engine::Vec3& DefaultOffset() const { return _defaultOffset; }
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
    void FrameSecondArea();
    // Frames the area for the ambulance standing in the slot at `anchor` (world position).
    void FrameArea(CarSlotsBrain* area, Engine::Vec3 anchor);
    // The default offset for the framed area on the screen as it is now.
    Engine::Vec3 FramedOffset() const;

    Engine::Vec3 _currentOffset{0.0f};
    Engine::Vec3 _defaultOffset{0.0f};
    Engine::Ref<CarSlotsBrain> _framedArea;
    Engine::Vec3 _framedAnchor{0.0f};
    Engine::Vec2i _framedViewport{0};
    bool _canFollowBackup = false;
};

}  // namespace GAME::Scripts
