/*
 * Turns a single pointer into panning, slot selection and zooming, driven by the cut-scene state's
 * events instead of an update of its own. CutSceneStart resets the position at each entry, and
 * CutSceneUpdate then reads the pointer, first for panning or leaving a slot, then for a tap. The
 * flags canMove, isFocused, canFocusBuild and canFocusOutBuild decide which of these a press may
 * do. Both zoom directions share moveCamSeq, and the flags that mark a finished zoom change in its
 * completion callbacks. UpgradeBrain hears of both through events and direct calls.
 */
#include "upgrade/UpgradeSceneCamera.h"

#include <algorithm>
#include <cmath>

#include "core/Utilities.h"
#include "core/states/CutSceneState.h"
#include "engine/app/App.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/input/Pointer.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tweens.h"
#include "upgrade/IUpgradeable.h"
#include "upgrade/UpgradeBrain.h"

namespace Quillmoor::Core::Upgrade {
namespace {

using States::CutSceneState;

bool PointerOverUi() { return Scripts::Utilities::Utilities::IsPointerOverUIObject(); }

}  // namespace

// Without a cut-scene state at this point nothing is subscribed, and the camera then ignores the
// pointer.
void UpgradeSceneCamera::Awake() {
    if (CutSceneState* state = CutSceneState::Instance()) {
        state->CutScene_OnExecuted.Add(this, &UpgradeSceneCamera::CutSceneUpdate);
        state->CutScene_OnEntered.Add(this, &UpgradeSceneCamera::CutSceneStart);
    }
    // Taken before any panning, because CutSceneStart returns to this position and zooming out
    // returns to this field of view.
    lastMovedPosition = GetTransform().Position();
    originalFov = FieldOfView();
}

// Mirrors Awake, so the state keeps no callback into a destroyed component.
void UpgradeSceneCamera::OnDestroy() {
    if (CutSceneState* state = CutSceneState::Instance()) {
        state->CutScene_OnExecuted.Remove(this, &UpgradeSceneCamera::CutSceneUpdate);
        state->CutScene_OnEntered.Remove(this, &UpgradeSceneCamera::CutSceneStart);
    }
}

// With no camera assigned this yields originalFov, so the assignment in Awake leaves the default
// of 60 in place.
float UpgradeSceneCamera::FieldOfView() const { return camera ? camera->FieldOfView() : originalFov; }

void UpgradeSceneCamera::SetFieldOfView(float degrees) {
    if (Engine::Camera* view = camera.Get()) view->SetFieldOfView(degrees);
}

void UpgradeSceneCamera::CutSceneStart() {
    GetTransform().SetPosition(lastMovedPosition);
    // Lets Pan raise canFocusBuild again; the first fast drag frame of the last visit switched
    // that off.
    canChangeFocusBuildState = true;
    Engine::Tweens::NewSequence(this).AppendInterval(0.5f).OnComplete([this] { canFocusBuild = true; });
}

void UpgradeSceneCamera::CutSceneUpdate() {
    const Engine::Pointer& pointer = Engine::App::Current().GetPointer();
    // Runs ahead of the early returns below, so the press origin is known even when focused or
    // when panning is off.
    TrackPress(pointer);
    if (canMove || isFocused) {
        if (!isFocused)
            Pan();
        else if (canFocusOutBuild && pointer.Pressed() && !PointerOverUi())
            FocusOutToBuild();
    }
    // Starting to zoom out leaves isFocused true until the tween ends, so a release during the
    // zoom selects nothing.
    if (isFocused || !pointer.Released() || PointerOverUi()) return;
    if (!canFocusBuild) {
        // The release that ends a drag selects nothing; the next tap may.
        canFocusBuild = true;
        return;
    }
    if (pressIsDrag) return;
    Engine::Camera* view = camera.Get();
    Engine::RaycastHit hit;
    if (!view || !Engine::Physics::RaycastFromScreen(*view, pointer.Position(), Engine::Physics::INFINITE_DISTANCE,
                                                     buildSlotMask.value, hit))
        return;
    if (Engine::Object* object = hit.object.Get())
        if (auto* slot = object->GetComponent<IUpgradeable>()) FocusInToBuild(*slot);
}

// Panning tells a drag by its frames only while it may pan; this tells it by the whole way, so a
// drag released over a slot never selects it, whether panning is off (the tutorial), the finger
// crept a pixel a frame, or its one move came with the release.
void UpgradeSceneCamera::TrackPress(const Engine::Pointer& pointer) {
    if (pointer.Pressed()) {
        pressPosition = pointer.Position();
        pressIsDrag = false;
    }
    // The release frame is measured too. The mark stays once set: a pointer going from x 100 to
    // 100.6 to 101.2 is a drag at 1.2 pixels, even if it then returns to 100.
    if (!pointer.Held() && !pointer.Released()) return;
    const Engine::Vec2 moved = pointer.Position() - pressPosition;
    if (std::max(std::abs(moved.x), std::abs(moved.y)) > DRAG_PIXELS) pressIsDrag = true;
}

void UpgradeSceneCamera::Pan() {
    const Engine::Pointer& pointer = Engine::App::Current().GetPointer();
    const Engine::Vec3 at(pointer.Position(), 0.0f);
    // Restarts the frame-to-frame distance; otherwise the camera would jump by the gap between the
    // last drag's end and this press.
    if (pointer.Pressed()) lastMousePosition = at;
    if (!pointer.Held()) return;
    Engine::Transform& transform = GetTransform();
    const float dx = lastMousePosition.x - at.x;  // positive when the finger moves left
    const Engine::Transform* parent = transform.Parent();
    const float parentX = parent ? parent->Position().x : 0.0f;
    const Engine::Vec3 own = transform.Position();
    // With sensitivity 0.05, a finger going from 300 to 280 gives dx 20 and moves the camera 1
    // unit to higher x. With the parent at 10 and limits -5 and 5, the result is held within 5 to
    // 15.
    float x = own.x + dx * sensitivity;
    if (x < parentX + minMaxPositions.x)
        x = parentX + minMaxPositions.x;
    else if (x > parentX + minMaxPositions.y)
        x = parentX + minMaxPositions.y;
    transform.SetPosition({x, own.y, own.z});
    if (std::abs(dx) > DRAG_PIXELS) {
        canFocusBuild = false;
        canChangeFocusBuildState = false;
    } else if (canChangeFocusBuildState) {
        canFocusBuild = true;
    }
    // Updated even when x was clamped, so reversing the finger at a limit moves the camera at
    // once.
    lastMousePosition = at;
}

void UpgradeSceneCamera::FocusInToBuild(IUpgradeable& targetSlot) {
    canMove = false;
    // Stops an earlier zoom, which would otherwise write the same field of view as the new one.
    moveCamSeq.Kill();
    UpgradeBrain::OnBuildFocused.Raise();
    // Not clamped to the pan limits: a slot at 12 with an offset of -2 gives 10, whatever
    // minMaxPositions holds.
    const float targetX = targetSlot.GetTransform().Position().x + lookBuildSlotOffset.x;
    moveCamSeq = Engine::Tweens::NewSequence(this);
    moveCamSeq.Append(Engine::Tweens::MoveX(&GetObject(), targetX, FOCUS_SECONDS).SetEase(Engine::Ease::InOutSine))
        .Join(Engine::Tweens::Value<float>(
                  this, [this] { return FieldOfView(); }, [this](float v) { SetFieldOfView(v); }, FOCUS_FIELD_OF_VIEW,
                  FOCUS_SECONDS)
                  .SetEase(Engine::Ease::InOutSine))
        .OnComplete([this] {
            // Set only on arrival, so a press during the flight cannot start zooming out.
            isFocused = true;
            canFocusOutBuild = true;
        });
    if (UpgradeBrain* brain = UpgradeBrain::Instance()) {
        brain->SetSelectedBuildSlot(&targetSlot);
        brain->SetSelectedVehicleSlot(&targetSlot);
    }
}

void UpgradeSceneCamera::FocusOutToBuild() {
    if (!isFocused) return;
    UpgradeBrain::OnBuildUnFocused.Raise();
    // Cleared at once because isFocused stays true during the zoom; a second press would otherwise
    // restart it and raise the event again.
    canFocusOutBuild = false;
    moveCamSeq.Kill();
    moveCamSeq = Engine::Tweens::NewSequence(this);
    moveCamSeq
        .Append(Engine::Tweens::Value<float>(
                    this, [this] { return FieldOfView(); }, [this](float v) { SetFieldOfView(v); }, originalFov,
                    FOCUS_SECONDS)
                    .SetEase(Engine::Ease::InOutSine))
        .OnComplete([this] {
            canMove = true;
            canFocusBuild = true;
            isFocused = false;
        });
    if (UpgradeBrain* brain = UpgradeBrain::Instance()) brain->SetFocusOutFromBuildSlot();
}

void UpgradeSceneCamera::GoToStartPos() {
    // A focus still on its way would otherwise finish while the city is closed and leave the
    // camera zoomed in and "focused" with no panel at the next opening.
    moveCamSeq.Kill();
    Engine::Transform& transform = GetTransform();
    const Engine::Vec3 own = transform.Position();
    transform.SetPosition({minMaxPositions.x, own.y, own.z});
    SetFieldOfView(originalFov);
    // The killed sequence no longer runs its callback, so the flags it would have set are restored
    // by hand.
    isFocused = false;
    canFocusBuild = true;
    canMove = true;
}

// Fields left out are captured in Awake or belong to the running interaction.
void UpgradeSceneCamera::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<UpgradeSceneCamera>("UpgradeSceneCamera")
        .Field("canMove", &UpgradeSceneCamera::canMove)
        .Field("sensitivity", &UpgradeSceneCamera::sensitivity)
        .Field("minMaxPositions", &UpgradeSceneCamera::minMaxPositions)
        .Field("buildSlotMask", &UpgradeSceneCamera::buildSlotMask)
        .Field("lookBuildSlotOffset", &UpgradeSceneCamera::lookBuildSlotOffset)
        .Field("camera", &UpgradeSceneCamera::camera)
        .Field("canFocusBuild", &UpgradeSceneCamera::canFocusBuild);
}

}  // namespace Quillmoor::Core::Upgrade
