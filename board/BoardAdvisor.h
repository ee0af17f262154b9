#pragma once
// BoardAdvisor: searches the board in play each time it settles after an action (nothing held,
// the ambulance waiting), a slice of at most 2 ms a frame, while the level is played: the
// gameplay state, no tutorial on the level. The player keeps swiping meanwhile; the search
// waits while the board moves and starts again when it settles on another position (a bump,
// which changes nothing, leaves it going). What the search (BoardVerdict) finds:
//   a plan         the hint, when it keeps off the patrols: bought on the hint button, the
//                  tutorials' finger and frame show its first swipe until that car is swiped, a
//                  move is spent or 4 s pass
//   no way left    the level is lost at once, as if the moves had run out: one fail, and the
//                  fail card says with how many moves left
//   nothing known  nothing is said
#include <cstddef>
#include <string>

#include "board/BoardModel.h"
#include "board/BoardVerdict.h"
#include "core/Singleton.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/time/WorkSlice.h"

namespace Engine {
class ComponentRegistry;
}

namespace GAME::Scripts {

class LevelSenario;

class BoardAdvisor : public Quillmoor::Helpers::Singleton<BoardAdvisor> {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    // The finger and frame; triggers "up", "down", "left", "right" show a swipe, "idle" hides it.
    Engine::Ref<Engine::Animator> fingerAnimator;

    static constexpr double SLICE_MICROSECONDS = 2000.0;
    static constexpr double HINT_SECONDS = 4.0;
    // Units of search work between looks at the slice's clock: some 10-30 microseconds.
    static constexpr size_t STEP_UNITS = 64;

    // A hint is ready for the board as it stands, and none is showing.
    bool CanHint() const;
    // Shows the ready hint; false when there is none.
    bool ShowHint();
    bool HintShown() const { return hintShown; }
    // The swipe the finger shows, or null. The verdict it came from stays while it shows: every
    // new search hides the hint first.
    const Board::Swipe* ShownHint() const { return hintShown ? &verdict.Hint() : nullptr; }
    const Board::BoardVerdict& Verdict() const { return verdict; }
    // The trigger of the finger's gesture for a swipe in `direction`.
    static std::string GestureOf(Board::Coords direction);

    // Runs the verdict for as long as the slice lasts, a step of units at a time: what a frame
    // of the game does (and the benchmark, to weigh its slices). Returns the microseconds it
    // took (none on a counted slice).
    static double RunSlice(Board::BoardVerdict& verdict, Engine::WorkSlice slice);
    // The milliseconds of slices the verdict of the board as it stands has taken so far (none
    // where slices are counted): what a hint or a proof cost.
    double SearchMilliseconds() const { return searchMicroseconds / 1000.0; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    // The level in play may be searched now.
    bool Playing(const LevelSenario& senario) const;
    // The live board stands as the searched position did.
    bool AtSearchedPosition(const Board::BoardModel& live) const;
    void StopSearch();
    void HideHint();

    Board::BoardVerdict verdict;
    // The level object and the position the verdict is of (its shape is the level's own).
    Engine::Ref<Engine::Object> searchedLevel;
    Board::BoardModel searched;
    double searchMicroseconds = 0.0;
    bool searching = false;
    bool hintShown = false;
    Board::Coords hintAt;
    double hintUntil = 0.0;
};

}  // namespace GAME::Scripts
