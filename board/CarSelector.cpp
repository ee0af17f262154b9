/*
 * Follows the pointer through the events of GamePlayState: GameUpdate looks for a car under a held
 * pointer, and on later frames DetectMoveMouse turns the drag into one grid direction for
 * LevelSenario::CheckCarAction. The chosen car and the spent flag belong to one press and are
 * cleared on release. The game events switch canSelectCar, and while it is off a held pointer does
 * nothing.
 */
#include "board/CarSelector.h"

#include <cmath>

#include "board/GameEvents.h"
#include "board/LevelSenario.h"
#include "core/states/GamePlayState.h"
#include "engine/app/App.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/input/Pointer.h"
#include "engine/physics/Physics.h"

namespace GAME::Scripts {

using Quillmoor::Core::States::GamePlayState;

void CarSelector::Awake() {
    GamePlayState::Instance()->Gameplay_OnBeforeEntered.Add(this, &CarSelector::GameAwake);
    GamePlayState::Instance()->Gameplay_OnExecuted.Add(this, &CarSelector::GameUpdate);
    GameEvents::OnEmergencyReachedEndpoint.Add(this, &CarSelector::DisableSelector);
    GameEvents::OnCarHitObstacle.Add(this, &CarSelector::DisableSelector);
    GameEvents::OnStartSecondPart.Add(this, &CarSelector::EnableSelector);
}

void CarSelector::OnDestroy() {
    // The state may be gone by now, but the GameEvents outlive the selector, so their listeners
    // come off in either case.
    if (auto* state = GamePlayState::Instance()) {
        state->Gameplay_OnBeforeEntered.Remove(this, &CarSelector::GameAwake);
        state->Gameplay_OnExecuted.Remove(this, &CarSelector::GameUpdate);
    }
    GameEvents::OnEmergencyReachedEndpoint.Remove(this, &CarSelector::DisableSelector);
    GameEvents::OnCarHitObstacle.Remove(this, &CarSelector::DisableSelector);
    GameEvents::OnStartSecondPart.Remove(this, &CarSelector::EnableSelector);
}

void CarSelector::GameAwake() {
    // Entering play also lifts a block left by an arrival or a crash.
    canSelectCar = true;
    if (!mainCamera) mainCamera = Engine::Ref<Engine::Camera>(Engine::Camera::Main());
}

void CarSelector::GameUpdate() {
    const Engine::Pointer& pointer = Engine::App::Current().GetPointer();
    // Comes before the canSelectCar test, so a release ends the press even while selection is off.
    if (pointer.Released()) {
        targetCar.Reset();
        isActionExecuted = false;
    }
    if (!pointer.Held() || !canSelectCar) return;
    if (targetCar) {
        DetectMoveMouse();
        return;
    }
    const Engine::Camera* camera = mainCamera.Get();
    if (!camera) return;
    Engine::RaycastHit hit;
    if (!Engine::Physics::RaycastFromScreen(*camera, pointer.Position(), Engine::Physics::INFINITE_DISTANCE,
                                            carLayer.value, hit))
        return;
    hitMousePoint = Engine::Vec3(pointer.Position(), 0.0f);
    Engine::Object* object = hit.object.Get();
    ICar* car = object ? object->GetComponent<ICar>() : nullptr;
    // The cast repeats while the pointer is held, so a busy car can still be taken once it is
    // free, with the drag measured from that frame's position.
    if (car && !car->isBusy) targetCar = Engine::Ref<ICar>(car);
}

void CarSelector::DetectMoveMouse() {
    if (isActionExecuted) return;
    const Engine::Vec2 at = Engine::App::Current().GetPointer().Position();
    const float dx = hitMousePoint.x - at.x;  // > 0: the finger moved left
    const float dy = hitMousePoint.y - at.y;  // > 0: the finger moved down the screen
    // An axis without movement keeps its last sense, so it never counts as a reversal.
    const bool left = dx > 0 ? true : (dx < 0 ? false : isLeft);
    const bool back = dy > 0 ? true : (dy < 0 ? false : isBack);
    // A reversal moves the anchor to where it happened, for the frames after this one.
    if (left != isLeft) {
        // dx and dy still hold the distance from the old anchor. With isLeft false, a drag of 25
        // to the left acts at once; one of 5 only moves the anchor, and more than 20 is then
        // needed from there.
        hitMousePoint = Engine::Vec3(at, 0.0f);
        isLeft = left;
    }
    if (back != isBack) {
        hitMousePoint = Engine::Vec3(at, 0.0f);
        isBack = back;
    }
    Engine::Vec2i direction;
    // The longer axis wins and a tie goes to the vertical: dx = 30, dy = -12 gives (-1, 0).
    if (std::fabs(dx) > std::fabs(dy)) {
        if (std::fabs(dx) <= DRAG_THRESHOLD) return;
        direction = isLeft ? Engine::Vec2i(-1, 0) : Engine::Vec2i(1, 0);
    } else {
        if (std::fabs(dy) <= DRAG_THRESHOLD) return;
        // Down the screen is a higher row, away from the front line at row 0.
        direction = isBack ? Engine::Vec2i(0, 1) : Engine::Vec2i(0, -1);
    }
    if (LevelSenario* senario = LevelSenario::Instance()) senario->CheckCarAction(targetCar.Get(), direction);
    // The press is spent even if the board refuses the swipe.
    isActionExecuted = true;
}

void CarSelector::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<CarSelector>("CarSelector")
        .Field("carLayer", &CarSelector::carLayer)
        .Field("mainCamera", &CarSelector::mainCamera);
}

}  // namespace GAME::Scripts
