#pragma once
// UpgradeSceneCamera: the city's camera. While the city is open (the cut-scene state) one finger
// pans it sideways, a tap on a slot flies to the slot and zooms in (field of view 50), which
// opens the panel, and the next press outside the UI zooms out again.
//   Taps        a press and its release with the pointer never more than DRAG_PIXELS away (along
//               either axis) from where it went down; anything more is a drag, whose release
//               selects nothing, also while panning is off
//   Panning     canMove, not focused: a drag moves x by sensitivity per pixel within the limits;
//               a frame that moves more than DRAG_PIXELS turns the ending release into no tap
//   Focusing    0.5 s to the slot's x (plus the offset's x) and field of view 50
//   Focused     a press outside the UI starts unfocusing
//   Unfocusing  0.5 s back to the original field of view; x stays
// Every opening puts the camera back where it was created and allows taps 0.5 s later.
#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Sequence.h"

namespace Engine {
class ComponentRegistry;
class Pointer;
}

namespace Quillmoor::Core::Upgrade {

class IUpgradeable;

class UpgradeSceneCamera final : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    static constexpr float FOCUS_FIELD_OF_VIEW = 50.0f;
    static constexpr float FOCUS_SECONDS = 0.5f;
    // Pixels the pointer may stray from where it went down and still tap; also how far one frame
    // of panning must move to mark the press a drag.
    static constexpr float DRAG_PIXELS = 1.0f;

    bool canMove = true;
    // World units per pixel of horizontal drag.
    float sensitivity = 0.05f;
    // Lowest and highest x, relative to the parent's x; x is also the absolute start x.
    Engine::Vec2 minMaxPositions{0.0f};
    Engine::LayerMaskBits buildSlotMask;
    // Only x is used.
    Engine::Vec3 lookBuildSlotOffset{0.0f};
    Engine::Ref<Engine::Camera> camera;
    Engine::Vec3 lastMovedPosition{0.0f};
    Engine::Vec3 lastMousePosition{0.0f};
    Engine::Sequence moveCamSeq;
    bool canFocusBuild = true;
    bool canChangeFocusBuildState = true;
    bool isFocused = false;
    bool canFocusOutBuild = false;
    float originalFov = 60.0f;

    void FocusOutToBuild();
    void GoToStartPos();
    void FocusInToBuild(IUpgradeable& targetSlot);

    void Awake() override;
    void OnDestroy() override;

private:
    void CutSceneStart();
    void CutSceneUpdate();
    void TrackPress(const Engine::Pointer& pointer);
    void Pan();
    void SetFieldOfView(float degrees);
    float FieldOfView() const;

    // Where the pointer went down, and whether it has strayed from there beyond a tap since.
    Engine::Vec2 pressPosition{0.0f};
    bool pressIsDrag = false;
};

}  // namespace Quillmoor::Core::Upgrade
