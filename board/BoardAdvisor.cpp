/*
 * Spreads a search of the live board over many frames and turns its outcome into a hint or a lost
 * level. Update drives it: it drops a search whose level is gone, leaves early while the board
 * moves or is not being played, starts again when the position differs from the copy in
 * `searched`, and then spends one slice. The verdict, that copy and searchedLevel belong together,
 * so a hint counts only while the live board matches them.
 */
#include "board/BoardAdvisor.h"

#include "board/LevelSenario.h"
#include "board/TutorialBrain.h"
#include "board/TutorialBrain2.h"
#include "board/TutorialSlots.h"
#include "core/GameBrain.h"
#include "core/LevelBrain.h"
#include "core/states/GamePlayState.h"
#include "engine/app/App.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/time/Clock.h"

namespace GAME::Scripts {

using Quillmoor::Core::FailCause;
using Quillmoor::Core::GameBrain;

double BoardAdvisor::RunSlice(Board::BoardVerdict& verdict, Engine::WorkSlice slice) {
    while (!verdict.Done()) {
        const size_t units = slice.Grant(STEP_UNITS);
        // A zero grant ends the slice with the verdict unfinished; the next call carries on with
        // it.
        if (units == 0) break;
        const size_t before = verdict.Work();
        verdict.Run(units);
        // Reports the growth of the work counter instead of the grant, so a step that uses fewer
        // units is not overcounted.
        slice.Done(verdict.Work() - before);
    }
    return slice.Elapsed();
}

std::string BoardAdvisor::GestureOf(Board::Coords direction) {
    // y is tested first and negative y is towards the front line: (0, -1) gives "up", (1, 0) gives
    // "right".
    if (direction.y < 0) return "up";
    if (direction.y > 0) return "down";
    return direction.x < 0 ? "left" : "right";
}

bool BoardAdvisor::Playing(const LevelSenario& senario) const {
    GameBrain* game = GameBrain::Instance();
    const auto* levels = Quillmoor::Core::Level::LevelBrain::Instance();
    if (!game || !levels || !levels->isLevelStarted) return false;
    if (game->GetStateBrain().CurrentState() != Quillmoor::Core::States::GamePlayState::Instance()) return false;
    // The tutorials lead the player swipe by swipe.
    const Engine::Object& level = senario.GetObject();
    return !level.GetComponent<TutorialBrain>() && !level.GetComponent<TutorialBrain2>();
}

bool BoardAdvisor::AtSearchedPosition(const Board::BoardModel& live) const {
    // The area index has to match before any cell is read, since the loop takes its bounds from
    // the live area and uses them on the copy too.
    if (!searching || live.AreaIndex() != searched.AreaIndex() || live.MovesLeft() != searched.MovesLeft()) return false;
    const Board::BoardArea& area = live.Area();
    for (int y = 0; y < area.rows; ++y)
        for (int x = 0; x < area.columns; ++x)
            if (live.At({x, y}) != searched.At({x, y})) return false;
    return true;
}

void BoardAdvisor::StopSearch() {
    verdict.Stop();
    // With this false AtSearchedPosition fails whatever the copy holds, so the next playable frame
    // starts a fresh search.
    searching = false;
    searchedLevel = nullptr;
    HideHint();
}

void BoardAdvisor::HideHint() {
    if (!hintShown) return;
    hintShown = false;
    HideFinger(fingerAnimator);
}

bool BoardAdvisor::CanHint() const {
    const LevelSenario* senario = LevelSenario::Instance();
    if (!senario || hintShown || !verdict.HasHint() || !Playing(*senario)) return false;
    if (searchedLevel.Get() != &senario->GetObject()) return false;
    const Board::BoardModel& live = senario->Live().Model();
    return !live.Decided() && live.Settled() && AtSearchedPosition(live);
}

bool BoardAdvisor::ShowHint() {
    // CanHint has already made sure of the level instance and of a hint, which is why both are
    // used below without a test.
    if (!CanHint()) return false;
    const Board::Swipe& hint = verdict.Hint();
    ShowFinger(fingerAnimator, LevelSenario::Instance()->Live().SlotAt(hint.at), GestureOf(hint.direction));
    hintShown = true;
    hintAt = hint.at;
    hintUntil = Engine::App::Current().GetClock().Time() + HINT_SECONDS;
    return true;
}

// The game scene wakes while the loading bar holds: the search's table is made then.
void BoardAdvisor::Awake() { verdict.Reserve(); }

void BoardAdvisor::OnDisable() { StopSearch(); }

void BoardAdvisor::Update() {
    LevelSenario* senario = LevelSenario::Instance();
    // A new level (a restart too) has a board of its own: the old search points into the last.
    if (!senario || searchedLevel.Get() != &senario->GetObject()) StopSearch();
    if (!senario || !senario->Live().LaidOut()) return;
    const Board::BoardModel& live = senario->Live().Model();
    // Stands before the early return below, so the hint also goes away while a car is held or the
    // board is moving.
    if (hintShown && (Engine::App::Current().GetClock().Time() >= hintUntil || live.Held(hintAt) ||
                      live.MovesLeft() != searched.MovesLeft() || live.Decided()))
        HideHint();
    // Paused, covered by the city or led by a tutorial, the search waits where it is.
    if (live.Decided() || !live.Settled() || !Playing(*senario)) return;
    if (!AtSearchedPosition(live)) {
        HideHint();
        searched = live;
        searchedLevel = &senario->GetObject();
        searching = true;
        searchMicroseconds = 0.0;
        verdict.Start(live);
    }
    // The sum is kept per position: three slices of 2000 microseconds make SearchMilliseconds
    // return 6.
    if (!verdict.Done()) searchMicroseconds += RunSlice(verdict, Engine::App::Current().GetClock().Slice(SLICE_MICROSECONDS));
    // The verdict is tested first, so DecideNoWayLeft is called for no other outcome; the level
    // fails only if it returns true.
    if (verdict.Get() == Board::BoardVerdict::Verdict::NoWayLeft && senario->Live().DecideNoWayLeft()) {
        HideHint();
        // With no move left it is the stuck ambulance's card.
        GameBrain::Instance()->FailLevel(live.MovesLeft() > 0 ? FailCause::NoWayLeft : FailCause::NoMovesLeft);
    }
}

void BoardAdvisor::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<BoardAdvisor>("BoardAdvisor")
        .Field("fingerAnimator", &BoardAdvisor::fingerAnimator);
}

}  // namespace GAME::Scripts
