#include "emergency/Emergency.h"

#include <stdexcept>

#include "board/BumpTriggers.h"
#include "board/CarSlot.h"
#include "board/GameEvents.h"
#include "board/LevelSenario.h"
#include "board/PatrolObstacle.h"
#include "core/GameBrain.h"
#include "core/states/GamePlayState.h"
#include "emergency/CameraFollower.h"
#include "emergency/PathFollower.h"
#include "emergency/SoundBrain.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tweens.h"
#include "ui/UIBrain.h"
#include "upgrade/UpgradeBrain.h"

namespace GAME::Scripts {

using Engine::Vec2i;
using Engine::Vec3;
using Quillmoor::Core::GameBrain;
using Quillmoor::Core::States::GamePlayState;
using Quillmoor::Core::Sounds::SoundBrain;

// --- Creation ---------------------------------------------------------------------------------

void Emergency::Awake() {
    // The ambulance drives on the play state's updates; a scene without the game's states (a
    // template spawned where it does not belong) is a data fault, reported by the hook's guard.
    GamePlayState* play = GamePlayState::Instance();
    if (!play) throw std::runtime_error("the ambulance needs the game's states in its scene");
    PlayClip(idle);
    targetPaths.clear();
    play->Gameplay_OnExecuted.Add(this, &Emergency::GameUpdate);
    GameEvents::OnCarMergeEnd.Add(this, &Emergency::DetectPath);
    GameEvents::OnCarMoveEnd.Add(this, &Emergency::DetectPath);
    emojiCoroutine = StartRoutine(ShowEmoji());
}

void Emergency::OnDestroy() {
    // A restart, the next level or a scene change ends the drive-off with the ambulance.
    SetExitSiren(false);
    StopRoutine(emojiCoroutine);
    GameEvents::OnCarMergeEnd.Remove(this, &Emergency::DetectPath);
    GameEvents::OnCarMoveEnd.Remove(this, &Emergency::DetectPath);
    if (auto* state = GamePlayState::Instance()) state->Gameplay_OnExecuted.Remove(this, &Emergency::GameUpdate);
}

void Emergency::PlayClip(const std::string& clip) {
    if (clip.empty()) return;
    if (Engine::ClipPlayer* player = animator.Get()) player->Play(clip);
}

// --- The search -------------------------------------------------------------------------------

bool Emergency::CheckCoords(Vec2i coords) const {
    const LevelSenario* senario = LevelSenario::Instance();
    const CarSlotsBrain* area = senario ? senario->CurrentArea() : nullptr;
    const CarSlot* slot = area ? area->SlotAt(coords) : nullptr;
    return slot && !slot->myCar && !slot->isBusy;
}

bool Emergency::WayOnFrom(Vec2i at) const {
    return CheckCoords({at.x, at.y - 1}) || (CheckCoords({at.x - 1, at.y}) && CheckCoords({at.x - 1, at.y - 1})) ||
           (CheckCoords({at.x + 1, at.y}) && CheckCoords({at.x + 1, at.y - 1}));
}

bool Emergency::IsPathCanContinue() const {
    if (busySlots.empty() || !busySlots.back()) return false;
    return WayOnFrom(busySlots.back()->myCoords);
}

void Emergency::DetectPath() {
    LevelSenario* senario = LevelSenario::Instance();
    if (isMoving || !senario || senario->isLevelCompleted) return;
    // A second drive must not start on top of the entry, a player's move of it, the crossing or
    // a bump: the search waits until that has ended.
    if (!canMove || crossing || bumping) {
        searchDeferred = true;
        return;
    }
    searchDeferred = false;
    CarSlotsBrain* area = senario->CurrentArea();
    const CarSlot* from = targetPaths.empty() ? mySlot.Get() : targetPaths.back().Get();
    if (!area || !from) return;
    const Vec2i at = from->myCoords;
    targetPaths.clear();
    auto take = [&](std::initializer_list<Vec2i> way) {
        for (const Vec2i& coords : way) targetPaths.emplace_back(area->SlotAt(coords));
        MoveOnPath();
    };
    // One row ahead at most: straight on, else the left lane, else the right.
    if (CheckCoords({at.x, at.y - 1})) return take({{at.x, at.y - 1}});
    if (CheckCoords({at.x - 1, at.y}) && CheckCoords({at.x - 1, at.y - 1})) return take({{at.x - 1, at.y}, {at.x - 1, at.y - 1}});
    if (CheckCoords({at.x + 1, at.y}) && CheckCoords({at.x + 1, at.y - 1})) return take({{at.x + 1, at.y}, {at.x + 1, at.y - 1}});
    // No way: the level fails here only when no move is left.
    senario->CheckMoveCount();
}

// --- A path step --------------------------------------------------------------------------------

void Emergency::MoveOnPath() {
    auto sequence = Engine::Tweens::NewSequence(this);
    _sequence = sequence;
    Engine::Object& self = GetObject();
    float d = 0.0f;
    if (targetPaths.size() >= 2) {
        const float x = targetPaths[1]->GetObject().GetTransform().Position().x;
        const float mine = self.GetTransform().Position().x;
        d = x > mine ? 1.0f : (x < mine ? -1.0f : 0.0f);
    }
    HoldForAction();
    if (CarSlot* slot = mySlot.Get()) slot->HoldForAction();
    isMoving = true;
    busySlots.push_back(mySlot);
    GameEvents::OnEmergencyStartPath.Raise();
    SoundBrain::Play(Enum_Sounds::AmbulanceMove);

    if (d != 0.0f) {
        // Diagonally through the corner slot beside it, turned 45° towards the target, stopping
        // a unit short and gliding the rest straight.
        targetPaths[0]->HoldForAction();
        targetPaths[1]->HoldForAction();
        busySlots.push_back(targetPaths[0]);
        busySlots.push_back(targetPaths[1]);
        targetPaths.erase(targetPaths.begin());
        CarSlot* diagonal = targetPaths[0].Get();
        const Vec3 end = diagonal->GetObject().GetTransform().Position();
        sequence.Append(Engine::Tweens::Rotate(&self, Vec3(0, 45.0f * d, 0), 0.19f)
                            .SetEase(Engine::Ease::InOutSine)
                            .OnStart([this, d] { PlayClip(d < 0 ? toLeft : toRight); }))
            .Append(Engine::Tweens::Move(&self, {end.x, end.y, end.z - 1.0f}, 0.32f)
                        .SetEase(Engine::Ease::Linear)
                        .OnComplete([this, end] {
                            _tweener = Engine::Tweens::Move(&GetObject(), end, 0.17f).SetEase(Engine::Ease::Linear);
                        }))
            .Join(Engine::Tweens::DelayedCall(this, 0.1f, [this] {
                if (!IsPathCanContinue()) PlayClip(toBack);
            }))
            .Join(Engine::Tweens::Rotate(&self, Vec3(0.0f), 0.2f).SetEase(Engine::Ease::InOutSine).SetDelay(0.29f))
            .OnComplete([this, diagonal = Engine::Ref<CarSlot>(diagonal)] {
                if (diagonal && diagonal->myCoords.y != 0) PlayClip(idle);
                OnReachedTarget(0);
            });
        return;
    }
    CarSlot* target = targetPaths[0].Get();
    target->HoldForAction();
    busySlots.push_back(targetPaths[0]);
    const Vec3 end = target->GetObject().GetTransform().Position();
    sequence.Append(Engine::Tweens::Move(&self, end, 0.3f)
                        .SetEase(Engine::Ease::Linear)
                        .OnStart([this] { PlayClip(toFront); })
                        .OnComplete([this] {
                            if (IsPathCanContinue()) return;
                            GameEvents::OnEmergencyCompletePath.Raise();
                            PlayClip(idle);
                        }))
        .Join(Engine::Tweens::DelayedCall(this, 0.2f, [this, slot = Engine::Ref<CarSlot>(target)] {
            if (!IsPathCanContinue() && slot && slot->myCoords.y != 0) PlayClip(toBack);
        }))
        .OnComplete([this] { OnReachedTarget(0); });
}

void Emergency::OnReachedTarget(int targetPathIndex) {
    isBusy = false;
    for (const auto& slot : busySlots)
        if (slot) slot->isBusy = false;
    busySlots.clear();
    const size_t index = static_cast<size_t>(targetPathIndex);
    if (index >= targetPaths.size() || !targetPaths[index]) return;
    CarSlot* next = targetPaths[index].Get();
    next->myCar = Engine::Ref<ICar>(this);
    if (CarSlot* slot = mySlot.Get()) slot->myCar.Reset();
    mySlot = Engine::Ref<CarSlot>(next);
    GetObject().GetTransform().SetParent(&next->GetObject().GetTransform(), true);
    isBusy = false;
    isMoving = false;
    targetPaths.erase(targetPaths.begin() + static_cast<std::ptrdiff_t>(index));
    if (next->cameraFreePoint && LevelSenario::Emergency) LevelSenario::Emergency.Reset();
    if (next->myCoords.y != 0)
        DetectPath();
    else
        OnReachedLastLine();
}

// --- The front line -------------------------------------------------------------------------------

void Emergency::OnReachedLastLine() {
    HoldForAction();
    LevelSenario* senario = LevelSenario::Instance();
    if (!senario) return;
    if (senario->isSecondArea) {
        senario->isLevelCompleted = true;
        GameBrain::Instance()->SuccessLevel();
        return;
    }
    if (senario->IsLevelHaveSecondPart()) {
        senario->isSecondArea = true;
        GameEvents::OnPrepareSecondPart.Raise();
        CarSlotsBrain* second = senario->secondArea.Get();
        CarSlot* next = second->SlotAt({mySlot->myCoords.x, second->rowCount - 1});
        if (!next) return;
        const Vec3 end = next->GetObject().GetTransform().Position();
        crossing = true;
        // Held until it arrives: a car of the second area must not move in meanwhile.
        next->HoldForAction();
        _tweener = Engine::Tweens::Move(&GetObject(), end, 2.0f).OnComplete([this, slot = Engine::Ref<CarSlot>(next)] {
            CarSlot* arrived = slot.Get();
            if (!arrived) return;
            // It leaves the first area's front line for good: that slot no longer holds it.
            if (CarSlot* left = mySlot.Get(); left && left->myCar.Get() == this) left->myCar.Reset();
            mySlot = slot;
            arrived->myCar = Engine::Ref<ICar>(this);
            arrived->isBusy = false;
            GetObject().GetTransform().SetParent(&arrived->GetObject().GetTransform(), true);
            isBusy = false;
            canMove = true;
            crossing = false;
            LevelSenario::Emergency.Reset();
            GameEvents::OnStartSecondPart.Raise();
            if (searchDeferred) DetectPath();
        });
        return;
    }
    GameEvents::OnEmergencyReachedEndpoint.Raise();
    senario->isLevelCompleted = true;
    _sequence = Engine::Tweens::NewSequence(this).AppendInterval(1.5f).OnComplete([this] {
        GameBrain::Instance()->SuccessLevel();
        SetExitSiren(false);
    });
    SetExitSiren(true);
    // From the next frame on it drives off the board along its column's exit path.
    const auto& paths = senario->ambulancePaths;
    const size_t column = static_cast<size_t>(mySlot->myCoords.x);
    if (auto* follower = GetObject().GetComponent<PathFollower>())
        if (column < paths.size()) follower->followedPath = paths[column];
}

// --- The entry drive ----------------------------------------------------------------------------------

void Emergency::GoToStartPosition() {
    CarSlot* start = mySlot.Get();
    if (!start) return;
    HoldForAction();
    start->HoldForAction();
    canMove = false;
    const Vec3 s = start->GetObject().GetTransform().Position();
    Engine::Object& self = GetObject();
    const float x = self.GetTransform().Position().x;
    if (s.x == x) {
        _tweener = Engine::Tweens::MoveLocal(&self, Vec3(0.0f), 1.5f).SetEase(Engine::Ease::OutSine).OnComplete([this] {
            EntryEnd();
        });
        return;
    }
    const float d = s.x < x ? -1.0f : 1.0f;
    const float spaceRow = LevelSenario::Instance()->firstArea->spaceRow;
    _sequence = Engine::Tweens::NewSequence(this)
                    .Append(Engine::Tweens::MoveZ(&self, s.z - spaceRow, 1.0f).SetEase(Engine::Ease::Linear))
                    .Append(Engine::Tweens::Rotate(&self, Vec3(0, 45.0f * d, 0), 0.19f)
                                .SetEase(Engine::Ease::InOutSine)
                                .OnStart([this, d] { PlayClip(d < 0 ? toLeft : toRight); }))
                    .Append(Engine::Tweens::Move(&self, {s.x, s.y, s.z - 1.0f}, 0.32f)
                                .SetEase(Engine::Ease::Linear)
                                .OnComplete([this, s] {
                                    _tweener = Engine::Tweens::Move(&GetObject(), s, 0.17f).SetEase(Engine::Ease::Linear);
                                }))
                    // The way on is tested from the start slot itself: the entry holds no step's slots.
                    .Join(Engine::Tweens::DelayedCall(this, 0.1f, [this] {
                        const CarSlot* slot = mySlot.Get();
                        if (slot && !WayOnFrom(slot->myCoords)) PlayClip(toBack);
                    }))
                    .Join(Engine::Tweens::Rotate(&self, Vec3(0.0f), 0.2f).SetEase(Engine::Ease::InOutSine).SetDelay(0.29f))
                    .OnComplete([this] { EntryEnd(); });
}

void Emergency::EntryEnd() {
    PlayClip(idle);
    isBusy = false;
    if (CarSlot* slot = mySlot.Get()) slot->isBusy = false;
    canMove = true;
    // A search asked for during the entry runs now, on the board as the entry found it, before a
    // tutorial locks and unlocks its slots.
    if (searchDeferred) DetectPath();
    GameEvents::OnEmergencyReachedStartpoint.Raise();
    if (auto* camera = CameraFollower::Instance()) camera->OnAmbulanceReachedStartLine();
}

// --- Contacts and impatience --------------------------------------------------------------------

void Emergency::Throw(Engine::Object& hit) {
    if (auto* animator = hitAnimator.Get()) animator->SetEnabled(false);
    if (auto* collider = hit.GetComponent<Engine::Collider>()) collider->SetEnabled(false);
    auto* body = GetObject().GetComponent<Engine::Rigidbody>();
    if (!body) return;
    body->SetKinematic(false);
    body->SetConstraints(Engine::RigidbodyConstraints::None);
    Engine::Log::Info("ObstacleHit");
    body->AddExplosionForce(200.0f, hit.GetTransform().Position() - Vec3(0, 1, 0), 5.0f);
}

void Emergency::SetExitSiren(bool on) {
    if (on == exitSiren) return;
    exitSiren = on;
    if (on)
        SoundBrain::Play(Enum_Sounds::AmbulanceLongMove);
    else
        SoundBrain::Stop(Enum_Sounds::AmbulanceLongMove);
}

// A crash ends the drive-off: its siren stops with it. The level's outcome is GameBrain's to
// keep, so a contact after the play is decided changes nothing there.
void Emergency::OnTriggerEnter(Engine::Object& other) {
    if (other.GetTag() == "Obstacle" && isBusy && canMove) {
        SetExitSiren(false);
        GameEvents::OnCarHitObstacle.Raise();
        if (auto* follower = GetObject().GetComponent<PathFollower>()) follower->SetEnabled(false);
        if (auto* patrol = other.GetComponent<PatrolObstacle>()) patrol->canMove = false;
        if (auto* animator = other.GetComponentInChildren<Engine::Animator>()) animator->SetEnabled(false);
        canMove = false;
        Engine::Tweens::KillAll(&GetObject());
        _sequence.Kill();
        _tweener.Kill();
        Throw(other);
        Engine::Tweens::NewSequence(this).AppendInterval(0.5f).OnComplete(
            [] { GameBrain::Instance()->FailLevel(Quillmoor::Core::FailCause::ConeCartHit); });
        return;
    }
    if (other.GetTag() == "ExtraRoadCar") {
        SetExitSiren(false);
        GameEvents::OnCarHitObstacle.Raise();
        if (auto* follower = GetObject().GetComponent<PathFollower>()) follower->SetEnabled(false);
        if (auto* follower = other.GetComponent<PathFollower>()) follower->SetEnabled(false);
        canMove = false;
        _sequence.Kill();
        _tweener.Kill();
        Engine::Ref<Engine::Object> hit(&other);
        Engine::Tweens::NewSequence(this).AppendInterval(0.5f).OnComplete([this, hit] {
            if (Engine::Object* object = hit.Get()) Throw(*object);
        });
        Engine::Tweens::NewSequence(this).AppendInterval(1.0f).OnComplete(
            [] { GameBrain::Instance()->FailLevel(Quillmoor::Core::FailCause::HitOnTheExitRoad); });
    }
}

Engine::Routine Emergency::ShowEmoji() {
    // It dies with the ambulance's object; a disabled ambulance ends it.
    while (IsEnabled()) {
        co_await Engine::Wait(1.0);
        // The player is away in the city: the ambulance complains less often.
        if (auto* city = Quillmoor::Core::Upgrade::UpgradeBrain::Instance(); city && city->isUpgradeSceneActivated)
            co_await Engine::Wait(1.0);
        Engine::Log::Info("Emergency Emoji Tick");
        const float now = static_cast<float>(Engine::App::Current().GetClock().Time());
        if (now >= lastMoveTime + 8.0f) {
            Engine::Log::Info("Emergency Emoji Time Hit");
            if (auto* ui = Quillmoor::Core::UI::UIBrain::Instance()) ui->ExcecuteAmbulanceEmoji(GetObject());
            lastMoveTime = now;
        }
    }
}

// --- Player-driven moves ---------------------------------------------------------------------------

void Emergency::StartMove(std::shared_ptr<CarCallback> callback, Vec2i direction) {
    const Vec3 end = callback->secondSlot->GetObject().GetTransform().Position();
    const float d = static_cast<float>(direction.x);
    lastSlot = mySlot;
    targetSlot = callback->secondSlot;
    lastMoveState = canMove;
    canMove = false;
    auto sequence = Engine::Tweens::NewSequence(this);
    _sequence = sequence;
    GameEvents::OnCarMoveStart.Raise();
    Engine::Object& self = GetObject();
    if (direction.x != 0) {
        // Sideways it overshoots a tenth of a unit and settles, leaning a degree against the move.
        sequence.Append(Engine::Tweens::Move(&self, end, 0.1f).SetEase(Engine::Ease::InQuad).OnStart([this, d] {
                PlayClip(d < 0 ? toLeft : toRight);
            }))
            .Append(Engine::Tweens::MoveX(&self, end.x + 0.1f * d, 0.025f).OnStart([this, d] {
                PlayClip(d < 0 ? fromLeft : fromRight);
            }))
            .Append(Engine::Tweens::Move(&self, end, 0.1f).SetEase(Engine::Ease::InSine))
            .Join(Engine::Tweens::Rotate(&self, Vec3(0, -d, 0), 0.05f).SetEase(Engine::Ease::InSine))
            .Append(Engine::Tweens::Rotate(&self, Vec3(0.0f), 0.025f).SetEase(Engine::Ease::InSine));
    } else {
        const bool forward = direction.y == -1;
        sequence.Append(Engine::Tweens::Move(&self, end, 0.25f).SetEase(Engine::Ease::InQuad).OnStart([this, forward] {
            PlayClip(forward ? toFront : toBack);
        }));
        Engine::Tweens::NewSequence(this).AppendInterval(0.15f).OnComplete([this, forward] {
            PlayClip(forward ? toBack : toFront);
        });
        Engine::Tweens::NewSequence(this).AppendInterval(0.22f).OnComplete([this] { PlayClip(idle); });
    }
    sequence.OnComplete([this] { CompleteMove(); });
}

void Emergency::CompleteMove() {
    CarSlot* to = targetSlot.Get();
    CarSlot* from = lastSlot.Get();
    if (!to) return;
    GetObject().GetTransform().SetParent(&to->GetObject().GetTransform(), true);
    mySlot = targetSlot;
    if (from) {
        from->isBusy = false;
        from->myCar.Reset();
    }
    canMove = lastMoveState;
    to->myCar = Engine::Ref<ICar>(this);
    to->isBusy = false;
    lastMoveTime = static_cast<float>(Engine::App::Current().GetClock().Time());
    isBusy = false;
    GameEvents::OnCarMoveEnd.Raise();
}

void Emergency::StartHitOtherCar(std::shared_ptr<CarCallback> callback, Vec2i direction) {
    lastSlot = mySlot;
    targetSlot = callback->secondSlot;
    ICar* other = callback->SecondCar();
    SetBumpBusy(targetSlot.Get(), true);
    const BumpTriggers triggers = BumpTriggers::For(direction);
    if (auto* animator = hitAnimator.Get()) animator->SetTrigger(triggers.hitTo);
    if (other)
        if (auto* animator = other->GetObject().GetComponent<Engine::Animator>()) animator->SetTrigger(triggers.getHitFrom);
    // The thump comes as the lunge reaches the other car, as an ordinary car's bump does.
    Engine::Tweens::DelayedCall(this, 0.1f, [] { SoundBrain::Play(Enum_Sounds::HitCar); });
}

// The bump clip's end calls it.
void Emergency::CompleteHitOtherCar() { SetBumpBusy(targetSlot.Get(), false); }

void Emergency::OnBumpHold(bool held) {
    bumping = held;
    if (!held && searchDeferred) DetectPath();
}

void Emergency::TriggerAnimation(const std::string& targetAnimation) {
    if (auto* animator = hitAnimator.Get()) {
        animator->SetEnabled(true);
        animator->SetTrigger(targetAnimation);
    }
}

}  // namespace GAME::Scripts
