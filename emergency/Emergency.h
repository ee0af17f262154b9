#pragma once
// Emergency: the ambulance. It stands in a slot like any car and the player may swipe it, but it
// also drives by itself: after every change of the board it looks one row ahead for a free way
// (straight on, else through the left lane, else the right) and drives it, a row at a time,
// until it reaches the front line: then it crosses into the second area or wins the level.
//
//   entering   GoToStartPosition drives it into its start slot (1.5 s, or 1.68 s from aside)
//   waiting    in a slot, until OnCarMoveEnd / OnCarMergeEnd starts a search (one that comes
//              during the entry, a player's move of it, the crossing or a bump waits until that
//              ends); the board model (LiveBoard) finds the way and holds its slots
//   stepping   one path step (0.3 s straight, 0.68 s sideways), then a search from the target
//   the front  second area (2 s crossing), or win (SuccessLevel 1.5 s later)
#include <memory>
#include <string>
#include <vector>

#include "board/CarCallback.h"
#include "board/ICar.h"
#include "board/LiveBoard.h"
#include "core/Enums.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/scene/Ref.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tween.h"

namespace Engine {
class ComponentRegistry;
}

namespace GAME::Scripts {

class Emergency : public ICar {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    // The way found by the last search: the slots still to reach, in order.
    std::vector<Engine::Ref<CarSlot>> targetPaths;
    bool canMove = true;
    // The body clips (Clips/<name>) played by `animator`.
    std::string idle, toFront, toBack, toLeft, toRight, fromLeft, fromRight;
    Engine::Ref<Engine::ClipPlayer> animator;
    Engine::Ref<Engine::Animator> hitAnimator;
    Engine::Ref<CarSlot> lastSlot;
    Engine::Ref<CarSlot> targetSlot;
    bool isMoving = false;
    // canMove as it was when a player's move began; restored when it ends.
    bool lastMoveState = false;
    // Game time of the player's last move of it or of its last impatience emoji.
    float lastMoveTime = 0.0f;
    // The slots the running step holds busy: its start, its side slot (sideways) and its target.
    std::vector<Engine::Ref<CarSlot>> busySlots;

    Emergency() { carType = Enum_CarType::Emergency; }

    // The entry drive into the start slot; the fill calls it once.
    void GoToStartPosition();

    // Whether the slot at these coordinates of the area in play is inside it, empty and idle.
    bool CheckCoords(Engine::Vec2i coords) const;
    // Whether a way goes on from the target of the running step.
    bool IsPathCanContinue() const;
    void DetectPath();

    void StartMove(std::shared_ptr<CarCallback> callback, Engine::Vec2i direction) override;
    void DestroyCars(std::shared_ptr<CarCallback>, Engine::Vec2i) override {}
    void StartMerge(std::shared_ptr<CarCallback>, Engine::Vec2i) override {}
    void StartHitOtherCar(std::shared_ptr<CarCallback> callback, Engine::Vec2i direction) override;
    void OnMergeAnimPoint() override {}
    void OnSetNextCarPoint() override {}
    void CompleteMove() override;
    void CompleteMerge() override {}
    void CompleteHitOtherCar() override;
    void TriggerAnimation(const std::string& targetAnimation) override;
    void SetAnimEventTriggerCar(ICar*) override {}
    // While a bump holds it, it starts no drive: the bump's end would free the slots a drive
    // holds. A search asked for meanwhile runs when the bump lets it go.
    void OnBumpHold(bool held) override;

    // A crash into a patrol (while it drives) or a road car (always) throws it and fails the level.
    void OnTriggerEnter(Engine::Object& other) override;
    // The impatience routine: an emoji over it when the player has not moved it for 8 s.
    Engine::Routine ShowEmoji();

    void Awake() override;
    void OnDestroy() override;

private:
    // The running level's board model, or null.
    LiveBoard* Live() const;
    void MoveOnPath(const Board::Way& way);
    void OnReachedTarget(int targetPathIndex);
    void OnReachedLastLine();
    void EntryEnd();
    void PlayClip(const std::string& clip);

    void Throw(Engine::Object& hit);
    // Starts or stops the drive-off's siren; every end of the drive-off stops it.
    void SetExitSiren(bool on);

    Engine::TweenHandle _sequence;
    Engine::TweenHandle _tweener;
    Engine::RoutineId emojiCoroutine = 0;
    // The drive-off's siren ("AmbulanceLongMove", a loop) is playing.
    bool exitSiren = false;
};

}  // namespace GAME::Scripts
