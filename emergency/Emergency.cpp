/*
 * Drives the ambulance as a chain of tweens, with the board model deciding between them. A
 * finished move or merge calls DetectPath, which asks the board for a way. MoveOnPath animates
 * that way, and OnReachedTarget closes the step and searches again, until a step ends on the front
 * line and OnReachedLastLine picks crossing, win or drive-off. Entry, step and bump are reported
 * to the board by a start call and a matching end call, and a search held back meanwhile runs
 * after the end. _sequence and _tweener hold the current motion so that a crash can stop it.
 */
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
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/time/Clock.h"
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
    // The ambulance plays in the game scene's levels; a scene without the game's states (a
    // template spawned where it does not belong) is a data fault, reported by the hook's guard.
    if (!GamePlayState::Instance()) throw std::runtime_error("the ambulance needs the game's states in its scene");
    PlayClip(idle);
    targetPaths.clear();
    // Both registrations come after the throw above, so an ambulance rejected there leaves no
    // listener behind.
    GameEvents::OnCarMergeEnd.Add(this, &Emergency::DetectPath);
    GameEvents::OnCarMoveEnd.Add(this, &Emergency::DetectPath);
    // Its ticks show nothing; an emoji it pops marks the frame itself.
    emojiCoroutine = StartRoutine(ShowEmoji().SetVisual(false));
}

void Emergency::OnDestroy() {
    // A restart, the next level or a scene change ends the drive-off with the ambulance.
    SetExitSiren(false);
    // The routine and the two listeners refer to this object, so they have to go before it does; a
    // later merge or move would otherwise call DetectPath on a destroyed ambulance.
    StopRoutine(emojiCoroutine);
    GameEvents::OnCarMergeEnd.Remove(this, &Emergency::DetectPath);
    GameEvents::OnCarMoveEnd.Remove(this, &Emergency::DetectPath);
}

// An empty clip name leaves the current clip running, so a clip field not filled in simply has no
// effect. The same holds when the animator reference is empty.
void Emergency::PlayClip(const std::string& clip) {
    if (clip.empty()) return;
    if (Engine::ClipPlayer* player = animator.Get()) player->Play(clip);
}

// --- The search -------------------------------------------------------------------------------

LiveBoard* Emergency::Live() const {
    // Fetched afresh on each call instead of being kept, because tween callbacks run later, when
    // the level may be gone. Callers that can run at such a time test for null.
    LevelSenario* senario = LevelSenario::Instance();
    return senario ? &senario->Live() : nullptr;
}

bool Emergency::CheckCoords(Vec2i coords) const {
    const LiveBoard* board = Live();
    // The order of the tests matters: the model is asked only once the board is laid out. Without
    // a level or a layout the answer is false, the same as for an occupied slot.
    return board && board->LaidOut() && board->Model().IsFree(LiveBoard::ToCoords(coords));
}

// Relies on MoveOnPath having pushed the target last, so that back() is the slot being driven to.
// OnReachedTarget empties the list, so outside a step the answer is false; the step's clip
// callbacks must therefore run before it. The entry drive fills no busySlots and asks the board
// about mySlot instead.
bool Emergency::IsPathCanContinue() const {
    const LiveBoard* board = Live();
    if (!board || busySlots.empty() || !busySlots.back()) return false;
    return board->HasWayFrom(*busySlots.back());
}

// Listener for both board events, and also called directly after a step, an entry, a crossing or a
// bump. It may be called at any moment, because AskWay decides whether a search is allowed now;
// only Found starts a drive.
void Emergency::DetectPath() {
    LiveBoard* board = Live();
    if (!board) return;
    // The board's rules say whether it may look now (not while it drives in, is moved, bumps or
    // crosses over: then it looks once that ends) and where its way goes.
    const Board::SearchResult result = board->AskWay();
    if (result.search == Board::Search::Blocked) {
        // No way: the level fails here only when no move is left.
        LevelSenario::Instance()->CheckMoveCount();
        return;
    }
    // What is left besides Found is an answer that starts nothing; targetPaths must stay untouched
    // then, since a running step still needs it in OnReachedTarget.
    if (result.search != Board::Search::Found) return;
    targetPaths.clear();
    // The corner goes in before the target, and MoveOnPath tells the two kinds of step apart by
    // this count: two entries for a sideways step, one for a straight step.
    if (result.way.Sideways()) targetPaths.emplace_back(board->SlotAt(result.way.corner));
    targetPaths.emplace_back(board->SlotAt(result.way.target));
    MoveOnPath(result.way);
}

// --- A path step --------------------------------------------------------------------------------

void Emergency::MoveOnPath(const Board::Way& way) {
    // Runs one step and leaves the rest to OnReachedTarget, which the sequence calls at its end.
    // The caller must have filled targetPaths and checked that a board exists, as neither is
    // tested here.
    auto sequence = Engine::Tweens::NewSequence(this);
    _sequence = sequence;
    Engine::Object& self = GetObject();
    float d = 0.0f;
    if (targetPaths.size() >= 2) {
        const float x = targetPaths[1]->GetObject().GetTransform().Position().x;
        const float mine = self.GetTransform().Position().x;
        // The sign of the sideways turn: from x = 0 to a target at x = 1, d is 1 and the body
        // turns by +45 degrees; to a target at x = -1 it turns by -45. A straight step has one
        // entry and keeps d at 0.
        d = x > mine ? 1.0f : (x < mine ? -1.0f : 0.0f);
    }
    // The board books the step before OnEmergencyStartPath is raised, so a listener that looks at
    // the board finds the step already under way.
    Live()->StartStep(way);
    isMoving = true;
    busySlots.push_back(mySlot);
    GameEvents::OnEmergencyStartPath.Raise();
    SoundBrain::Play(Enum_Sounds::AmbulanceMove);

    if (d != 0.0f) {
        // Diagonally through the corner slot beside it, turned 45° towards the target, stopping
        // a unit short and gliding the rest straight.
        busySlots.push_back(targetPaths[0]);
        // The target must be the last one pushed, since IsPathCanContinue reads the back of the
        // list. The corner then leaves targetPaths, so that the target sits at index 0 in both
        // kinds of step, as OnReachedTarget(0) expects.
        busySlots.push_back(targetPaths[1]);
        targetPaths.erase(targetPaths.begin());
        CarSlot* diagonal = targetPaths[0].Get();
        const Vec3 end = diagonal->GetObject().GetTransform().Position();
        // Timeline: turn from 0 to 0.19 s, diagonal move from 0.19 to 0.51, clip check at 0.29,
        // turning straight from 0.48 to 0.68. The joined parts count from the start of the move,
        // not from the end of it.
        sequence.Append(Engine::Tweens::Rotate(&self, Vec3(0, 45.0f * d, 0), 0.19f)
                            .SetEase(Engine::Ease::InOutSine)
                            .OnStart([this, d] { PlayClip(d < 0 ? toLeft : toRight); }))
            .Append(Engine::Tweens::Move(&self, {end.x, end.y, end.z - 1.0f}, 0.32f)
                        .SetEase(Engine::Ease::Linear)
                        .OnComplete([this, end] {
                            // The last unit is a tween of its own, outside the sequence: it starts
                            // at 0.51 s and takes 0.17, so it ends at 0.68 together with the
                            // sequence. If one of these times changes, the others must follow, or
                            // the step is closed before the body has arrived. Keeping it in
                            // _tweener lets a crash stop it.
                            _tweener = Engine::Tweens::Move(&GetObject(), end, 0.17f).SetEase(Engine::Ease::Linear);
                        }))
            .Join(Engine::Tweens::DelayedCall(this, 0.1f, [this] {
                // Asked early in the move, so that toBack plays while the ambulance is still
                // rolling. If a way goes on, the driving clip is left alone.
                if (!IsPathCanContinue()) PlayClip(toBack);
            }))
            .Join(Engine::Tweens::Rotate(&self, Vec3(0.0f), 0.2f).SetEase(Engine::Ease::InOutSine).SetDelay(0.29f))
            .OnComplete([this, diagonal = Engine::Ref<CarSlot>(diagonal)] {
                // On row 0 the clip is left as it is. The slot is held as a Ref because it may be
                // gone by the time this runs.
                if (diagonal && diagonal->myCoords.y != 0) PlayClip(idle);
                OnReachedTarget(0);
            });
        return;
    }
    CarSlot* target = targetPaths[0].Get();
    busySlots.push_back(targetPaths[0]);
    const Vec3 end = target->GetObject().GetTransform().Position();
    sequence.Append(Engine::Tweens::Move(&self, end, 0.3f)
                        .SetEase(Engine::Ease::Linear)
                        .OnStart([this] { PlayClip(toFront); })
                        .OnComplete([this] {
                            // With a way on, the clip keeps running into the next step. Otherwise
                            // the path is announced as complete and the body goes idle, before
                            // OnReachedTarget closes the step.
                            if (IsPathCanContinue()) return;
                            GameEvents::OnEmergencyCompletePath.Raise();
                            PlayClip(idle);
                        }))
        .Join(Engine::Tweens::DelayedCall(this, 0.2f, [this, slot = Engine::Ref<CarSlot>(target)] {
            if (!IsPathCanContinue() && slot && slot->myCoords.y != 0) PlayClip(toBack);
        }))
        .OnComplete([this] { OnReachedTarget(0); });
}

// Closes a step and chooses what comes next. EndStep tells the board first, and its answer says
// whether the ambulance is on the front line; if not, DetectPath may start the next step at once,
// so all state of the old step is cleared before that call.
void Emergency::OnReachedTarget(int targetPathIndex) {
    const size_t index = static_cast<size_t>(targetPathIndex);
    const Board::StepEnd end = Live()->EndStep();
    busySlots.clear();
    // A target slot that no longer exists ends the drive here: there is nothing to stand in and no
    // search follows.
    if (index >= targetPaths.size() || !targetPaths[index]) return;
    CarSlot* next = targetPaths[index].Get();
    GetObject().GetTransform().SetParent(&next->GetObject().GetTransform(), true);
    isMoving = false;
    targetPaths.erase(targetPaths.begin() + static_cast<std::ptrdiff_t>(index));
    if (end.cameraFree && LevelSenario::Emergency) LevelSenario::Emergency.Reset();
    if (!end.frontLine)
        DetectPath();
    else
        OnReachedLastLine();
}

// --- The front line -------------------------------------------------------------------------------

void Emergency::OnReachedLastLine() {
    // Acts on the board's verdict: Decided does nothing, WonInSecond wins at once, Crossing and
    // NoArrival prepare the second area, and what remains is the drive-off with its delayed win.
    LevelSenario* senario = LevelSenario::Instance();
    if (!senario) return;
    LiveBoard& board = senario->Live();
    const Board::FrontLine front = board.ReachFrontLine();
    // Lost on the way (a cone cart threw a car meanwhile): no drive-off, no siren.
    if (front == Board::FrontLine::Decided) return;
    if (front == Board::FrontLine::WonInSecond) {
        GameBrain::Instance()->SuccessLevel();
        return;
    }
    if (front == Board::FrontLine::Crossing || front == Board::FrontLine::NoArrival) {
        GameEvents::OnPrepareSecondPart.Raise();
        // NoArrival still announces the second part but has no slot to drive to, so it stops here
        // without a tween.
        CarSlot* next = front == Board::FrontLine::Crossing ? board.SlotAt(board.Model().Ambulance()) : nullptr;
        if (!next) return;
        const Vec3 end = next->GetObject().GetTransform().Position();
        // The arrival slot is held until it arrives: a car of the second area must not move in
        // meanwhile.
        _tweener = Engine::Tweens::Move(&GetObject(), end, 2.0f).OnComplete([this, slot = Engine::Ref<CarSlot>(next)] {
            CarSlot* arrived = slot.Get();
            LiveBoard* live = Live();
            if (!arrived || !live) return;
            GetObject().GetTransform().SetParent(&arrived->GetObject().GetTransform(), true);
            // EndCrossing reports whether a search was asked for during the two seconds. That
            // search runs last, after the parent, canMove and the second part's listeners are
            // settled, because it can start a step immediately.
            const bool searchWaits = live->EndCrossing();
            canMove = true;
            LevelSenario::Emergency.Reset();
            GameEvents::OnStartSecondPart.Raise();
            if (searchWaits) DetectPath();
        });
        return;
    }
    GameEvents::OnEmergencyReachedEndpoint.Raise();
    // The win waits 1.5 s and is held in _sequence on purpose: OnTriggerEnter kills _sequence, so
    // a crash within that time cancels the win before it fails the level.
    _sequence = Engine::Tweens::NewSequence(this).AppendInterval(1.5f).OnComplete([this] {
        GameBrain::Instance()->SuccessLevel();
        SetExitSiren(false);
    });
    SetExitSiren(true);
    // From the next frame on it drives off the board along its column's exit path.
    const auto& paths = senario->ambulancePaths;
    // The slot's x picks the exit path. A negative x would turn into a huge size_t and fail the
    // bounds test below, which leaves followedPath as it was.
    const size_t column = static_cast<size_t>(mySlot->myCoords.x);
    if (auto* follower = GetObject().GetComponent<PathFollower>())
        if (column < paths.size()) follower->followedPath = paths[column];
}

// --- The entry drive ----------------------------------------------------------------------------------

void Emergency::GoToStartPosition() {
    CarSlot* start = mySlot.Get();
    if (!start) return;
    // From here until EndEntry the board holds searches back. canMove is false for the same span,
    // so a contact with an "Obstacle" is ignored during the entry.
    if (LiveBoard* board = Live()) board->StartEntry();
    canMove = false;
    const Vec3 s = start->GetObject().GetTransform().Position();
    Engine::Object& self = GetObject();
    const float x = self.GetTransform().Position().x;
    // Straight in: the local target of zero is the origin of the parent, so this branch needs the
    // ambulance to be parented to its start slot already.
    if (s.x == x) {
        _tweener = Engine::Tweens::MoveLocal(&self, Vec3(0.0f), 1.5f).SetEase(Engine::Ease::OutSine).OnComplete([this] {
            EntryEnd();
        });
        return;
    }
    const float d = s.x < x ? -1.0f : 1.0f;
    const float spaceRow = LevelSenario::Instance()->firstArea->spaceRow;
    // From aside it first drives forward for 1 s to spaceRow short of the slot, then makes the
    // same turn as a sideways step. The final glide starts at 1.51 s and ends at 1.68, as the
    // sequence does.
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
                        const LiveBoard* board = Live();
                        if (slot && board && !board->HasWayFrom(*slot)) PlayClip(toBack);
                    }))
                    .Join(Engine::Tweens::Rotate(&self, Vec3(0.0f), 0.2f).SetEase(Engine::Ease::InOutSine).SetDelay(0.29f))
                    .OnComplete([this] { EntryEnd(); });
}

// Common end of both entry drives. canMove is set before the search, since a drive started by it
// must be able to hit obstacles: OnTriggerEnter ignores them while canMove is false.
void Emergency::EntryEnd() {
    PlayClip(idle);
    LiveBoard* board = Live();
    const bool searchWaits = board && board->EndEntry();
    canMove = true;
    // A search asked for during the entry runs now, on the board as the entry found it, before a
    // tutorial locks and unlocks its slots.
    if (searchWaits) DetectPath();
    GameEvents::OnEmergencyReachedStartpoint.Raise();
    if (auto* camera = CameraFollower::Instance()) camera->OnAmbulanceReachedStartLine();
}

// --- Contacts and impatience --------------------------------------------------------------------

void Emergency::Throw(Engine::Object& hit) {
    if (auto* animator = hitAnimator.Get()) animator->SetEnabled(false);
    if (auto* collider = hit.GetComponent<Engine::Collider>()) collider->SetEnabled(false);
    // Without a Rigidbody the ambulance stays where it is, though the other object's collider is
    // already off.
    auto* body = GetObject().GetComponent<Engine::Rigidbody>();
    if (!body) return;
    // A kinematic body does not react to forces, so this and the lifted constraints must come
    // before the explosion.
    body->SetKinematic(false);
    body->SetConstraints(Engine::RigidbodyConstraints::None);
    Engine::Log::Info("ObstacleHit");
    // The centre lies one unit below the other object, which pushes the ambulance upwards as well
    // as away: for an object at (2, 0, 5) it is (2, -1, 5).
    body->AddExplosionForce(200.0f, hit.GetTransform().Position() - Vec3(0, 1, 0), 5.0f);
}

void Emergency::SetExitSiren(bool on) {
    // Makes repeated calls harmless, so each possible end of the drive-off can switch the siren
    // off without asking whether it runs. An ambulance that never drove off sends no Stop.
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
    // An obstacle counts only while the ambulance is busy and canMove holds. Clearing canMove
    // below also keeps a second obstacle contact from starting another failure.
    if (other.GetTag() == "Obstacle" && isBusy && canMove) {
        if (LiveBoard* board = Live()) board->Crash();
        SetExitSiren(false);
        GameEvents::OnCarHitObstacle.Raise();
        if (auto* follower = GetObject().GetComponent<PathFollower>()) follower->SetEnabled(false);
        if (auto* patrol = other.GetComponent<PatrolObstacle>()) patrol->canMove = false;
        if (auto* animator = other.GetComponentInChildren<Engine::Animator>()) animator->SetEnabled(false);
        canMove = false;
        // Motion has to end before Throw, or a running tween would keep setting the position
        // against the physics. The failure follows 0.5 s later in a new sequence that is not
        // stored in _sequence.
        Engine::Tweens::KillAll(&GetObject());
        _sequence.Kill();
        _tweener.Kill();
        Throw(other);
        Engine::Tweens::NewSequence(this).AppendInterval(0.5f).OnComplete(
            [] { GameBrain::Instance()->FailLevel(Quillmoor::Core::FailCause::ConeCartHit); });
        return;
    }
    if (other.GetTag() == "ExtraRoadCar") {
        if (LiveBoard* board = Live()) board->Crash();
        SetExitSiren(false);
        GameEvents::OnCarHitObstacle.Raise();
        if (auto* follower = GetObject().GetComponent<PathFollower>()) follower->SetEnabled(false);
        if (auto* follower = other.GetComponent<PathFollower>()) follower->SetEnabled(false);
        canMove = false;
        _sequence.Kill();
        _tweener.Kill();
        // Held as a Ref because the road car may be destroyed during the half second before the
        // throw. Both sequences start now, so the throw comes at 0.5 s and the failure at 1 s, 0.5
        // s after it.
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
        // Checked once per tick, so the emoji can come up to a tick late: with lastMoveTime 10, a
        // tick at 17.6 does nothing and one at 18.6 shows it. The time then becomes 18.6, and the
        // next emoji waits until at least 26.6.
        if (now >= lastMoveTime + 8.0f) {
            Engine::Log::Info("Emergency Emoji Time Hit");
            if (auto* ui = Quillmoor::Core::UI::UIBrain::Instance()) ui->ExcecuteAmbulanceEmoji(GetObject());
            lastMoveTime = now;
        }
    }
}

// --- Player-driven moves ---------------------------------------------------------------------------

void Emergency::StartMove(std::shared_ptr<CarCallback> callback, Vec2i direction) {
    // The callback and its second slot must exist; they are used untested. CompleteMove later
    // works from lastSlot and targetSlot, which are stored here.
    const Vec3 end = callback->secondSlot->GetObject().GetTransform().Position();
    const float d = static_cast<float>(direction.x);
    lastSlot = mySlot;
    targetSlot = callback->secondSlot;
    // Saved instead of assuming true, so that an ambulance which could not move before the swipe
    // cannot after it either.
    lastMoveState = canMove;
    canMove = false;
    auto sequence = Engine::Tweens::NewSequence(this);
    _sequence = sequence;
    GameEvents::OnCarMoveStart.Raise();
    Engine::Object& self = GetObject();
    // The four sideways parts take 0.1, 0.025, 0.1 and 0.025 s, 0.25 in all, the same as a move
    // along the column. With end.x = 2 and d = 1 the body goes to 2, on to 2.1 and back to 2.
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
        // The opposite clip at 0.15 s and idle at 0.22 both fall inside the 0.25 s move, so the
        // body is idle before CompleteMove runs.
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
    LiveBoard* board = Live();
    if (!to || !from || !board) return;
    // Parent and canMove are settled before EndMove, because the search it sets off may start a
    // drive straight away. The new lastMoveTime restarts the eight seconds of ShowEmoji.
    GetObject().GetTransform().SetParent(&to->GetObject().GetTransform(), true);
    canMove = lastMoveState;
    lastMoveTime = static_cast<float>(Engine::App::Current().GetClock().Time());
    // Its own search from the new slot listens to the move's end.
    board->EndMove(*from, *to, *this);
}

// A bump moves no slot contents: it stores the pair of slots, tells the board and triggers both
// animations. targetSlot must stay unchanged until CompleteHitOtherCar, which passes the same pair
// to EndBump.
void Emergency::StartHitOtherCar(std::shared_ptr<CarCallback> callback, Vec2i direction) {
    lastSlot = mySlot;
    targetSlot = callback->secondSlot;
    ICar* other = callback->SecondCar();
    if (LiveBoard* board = Live(); board && mySlot) board->StartBump(*mySlot, targetSlot.Get());
    const BumpTriggers triggers = BumpTriggers::For(direction);
    if (auto* animator = hitAnimator.Get()) animator->SetTrigger(triggers.hitTo);
    if (other)
        if (auto* animator = other->GetObject().GetComponent<Engine::Animator>()) animator->SetTrigger(triggers.getHitFrom);
    // The thump comes as the lunge reaches the other car, as an ordinary car's bump does.
    Engine::Tweens::DelayedCall(this, 0.1f, [] { SoundBrain::Play(Enum_Sounds::HitCar); });
}

// The bump clip's end calls it.
void Emergency::CompleteHitOtherCar() {
    if (LiveBoard* board = Live(); board && mySlot) board->EndBump(*mySlot, targetSlot.Get());
}

void Emergency::OnBumpHold(bool held) {
    const LiveBoard* board = Live();
    // Only the release matters, and only if AskWay had to put a search off during the bump;
    // otherwise letting go starts nothing.
    if (!held && board && board->Model().SearchPending()) DetectPath();
}

void Emergency::TriggerAnimation(const std::string& targetAnimation) {
    if (auto* animator = hitAnimator.Get()) {
        // Throw leaves hitAnimator disabled, so it is switched on again before the trigger is set.
        animator->SetEnabled(true);
        animator->SetTrigger(targetAnimation);
    }
}

// CompleteHitOtherCar is registered by name because no code in this class calls it. The strings
// are what the outside refers to, so renaming a C++ member must not change them.
void Emergency::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<Emergency>("Emergency")
        .Inherit<ICar>()
        .Field("idle", &Emergency::idle)
        .Field("toFront", &Emergency::toFront)
        .Field("toBack", &Emergency::toBack)
        .Field("toLeft", &Emergency::toLeft)
        .Field("toRight", &Emergency::toRight)
        .Field("fromLeft", &Emergency::fromLeft)
        .Field("fromRight", &Emergency::fromRight)
        .Field("animator", &Emergency::animator)
        .Field("hitAnimator", &Emergency::hitAnimator)
        .Method("CompleteHitOtherCar", &Emergency::CompleteHitOtherCar);
}

}  // namespace GAME::Scripts
