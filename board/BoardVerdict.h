#pragma once
// BoardVerdict: what a settled board still allows, searched a slice at a time. It looks for a
// plan that wins with a narrow beam first (most boards in play give one within milliseconds),
// then a wider one, and only when both miss it searches the board whole and exactly, every swipe
// included, for a plan or a proof that none wins. The game shows a hint from its plan and tells
// the player when the board is lost; an undecided verdict says nothing.
//
// A hint never sends a car into, out of or along a cone cart's patrol, nor the ambulance over
// one: whatever moves there can be hit. So a board that only a plan over a patrol wins is
// winnable, but has no hint.
#include <cstddef>
#include <vector>

#include "board/BoardModel.h"
#include "board/PlanSearch.h"

namespace GAME::Board {

class BoardVerdict {
public:
    enum class Verdict : uint8_t {
        Idle,        // nothing asked
        Searching,   // more slices to go
        Winnable,    // a plan wins (Plan)
        NoWayLeft,   // searched whole: no plan wins within the moves left
        Undecided,   // the whole search went past its positions: nothing known
    };
    // The positions the whole search may meet before it gives up (bounds its memory: some 100
    // bytes each).
    static constexpr size_t PROOF_POSITIONS = 250000;
    // The whole search runs only with this many moves left or fewer: with more, the positions
    // within reach are far too many to search whole, and it would only give up after long work.
    static constexpr int PROOF_MOVES = 8;

    // Room for the whole search's positions, made before play (it takes some milliseconds).
    void Reserve() { search.Reserve(PROOF_POSITIONS); }
    // Starts on a settled position (nothing held, the ambulance waiting). Its shape must outlive
    // the search.
    void Start(const BoardModel& settled);
    void Stop() { verdict = Verdict::Idle; }
    // At most `units` units of work (see PlanSearch::Run); returns the verdict so far.
    Verdict Run(size_t units);
    Verdict Get() const { return verdict; }
    bool Done() const { return verdict != Verdict::Idle && verdict != Verdict::Searching; }
    // The winning plan, once Winnable.
    const std::vector<Swipe>& Plan() const { return search.Result().swipes; }
    // Winnable by a plan that keeps off the patrols: its first swipe is the hint.
    bool HasHint() const { return verdict == Verdict::Winnable && hint; }
    const Swipe& Hint() const { return Plan().front(); }
    // Units of work since Start.
    size_t Work() const { return work + search.Work(); }
    // The whole search is running or gave the verdict: both beams missed (or the narrow one
    // already searched all there is to the beams' rule).
    bool SearchingWhole() const { return stage == Stage::Whole; }
    const PlanSearch& Search() const { return search; }

private:
    enum class Stage : uint8_t { Narrow, Wide, Whole };
    static SearchOptions OptionsFor(Stage stage);
    void Begin(Stage next);

    BoardModel start;
    PlanSearch search;
    Stage stage = Stage::Narrow;
    Verdict verdict = Verdict::Idle;
    bool hint = false;
    size_t work = 0;  // of the stages before the one in hand
};

}  // namespace GAME::Board
