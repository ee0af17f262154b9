#pragma once
// PlanSearch: looks for swipes that win a settled board within its moves left, by copying
// positions of the board model and playing one whole swipe on each copy. The level checker runs
// it to the end on a fresh fill; the game runs it a slice at a time on the board in play (the
// hint and the lost-board proof), so a search is an object that does a given amount of work per
// call and goes on where it stopped.
//
// The search goes one move deeper per layer and never keeps a position twice (positions equal
// up to a renaming of the colours count as one: the rules treat every colour alike). While a
// layer stays small it is kept whole, so the first win found is one of the shortest; once a
// layer grows past that, only its best positions go on (a beam, scored by how far the ambulance
// got, how free the way ahead of it is, and the moves left). A plan found is a proof that the
// board can be won. A miss proves that it cannot only when every layer was kept whole, the
// positions were told apart exactly and no swipe was left out (no patrol rule): `NoWayLeft`.
//
// Sections: swipes, keys and scores; options and results; the search.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

#include "board/BoardModel.h"
#include "board/PositionSet.h"
#include "board/PositionStore.h"

namespace GAME::Board {

// --- Swipes, keys and scores -----------------------------------------------------------------

// The car at `at` swiped by one slot in `direction` (dy = -1 towards the front line).
struct Swipe {
    Coords at;
    Coords direction;
    bool operator==(const Swipe&) const = default;
};

// A swipe a careful search keeps off the patrols: a car in motion on a chain slot can be hit.
bool NearPatrol(const BoardArea& area, Swipe swipe);

// The swipes of a position in a fixed order, numbered from 0: row by row, each row from column
// 0, the four directions in DIRECTIONS' order (swipe number = slot index * 4 + direction).
// Calls `visit(swipe, after)` for each one from number `first` on that spends a move, `after`
// the position it leaves; stops as soon as a visit returns true. Returns the number after the
// last swipe tried: the end (slots * 4) once every swipe was.
template <typename Visit>
size_t ForEachSpendingSwipeFrom(const BoardModel& from, size_t first, bool avoidPatrols, Visit&& visit) {
    const BoardArea& area = from.Area();
    const int columns = area.columns;
    const size_t end = static_cast<size_t>(columns * area.rows) * 4;
    if (first >= end) return end;
    BoardModel to = from;
    // Divided once: the loop below runs for every position a search expands.
    int d = static_cast<int>(first % 4);
    int x = static_cast<int>(first / 4) % columns;
    for (int y = static_cast<int>(first / 4) / columns; y < area.rows; ++y, x = 0)
        for (; x < columns; ++x, d = 0) {
            if (from.At({x, y}) == EMPTY) continue;
            for (; d < 4; ++d) {
                const Swipe swipe{{x, y}, DIRECTIONS[d]};
                if (avoidPatrols && NearPatrol(area, swipe)) continue;
                const SwipeOutcome outcome = to.Play(swipe.at, swipe.direction);
                // A bump or a refused swipe changes nothing and spends no move: the copy serves
                // the next swipe as it is.
                if (outcome != SwipeOutcome::Move && outcome != SwipeOutcome::Merge && outcome != SwipeOutcome::Vanish)
                    continue;
                if (visit(swipe, static_cast<const BoardModel&>(to))) return static_cast<size_t>((y * columns + x) * 4 + d + 1);
                to = from;
            }
        }
    return end;
}

// The same from the first swipe; true when a visit stopped it.
template <typename Visit>
bool ForEachSpendingSwipe(const BoardModel& from, bool avoidPatrols, Visit&& visit) {
    bool stopped = false;
    ForEachSpendingSwipeFrom(from, 0, avoidPatrols, [&](const Swipe& swipe, const BoardModel& after) {
        return stopped = visit(swipe, after);
    });
    return stopped;
}

// The same for positions that differ only in the names of their colours.
uint64_t PositionKey(const BoardModel& position);

// How promising a position is for the beam (larger is better).
int Promise(const BoardModel& position);

// --- Options and results -----------------------------------------------------------------------

struct SearchOptions {
    // Layers up to this many positions are searched whole.
    size_t exactLayer = 10000;
    // Positions kept per layer beyond that.
    size_t beamWidth = 300;
    // No car is moved into, out of or inside a patrol's chain.
    bool avoidPatrols = true;
    // Positions of one key are told apart by their cells (see PositionSet).
    bool exactPositions = false;
    // Positions that cannot be won with the moves they have left are not searched on: more rows
    // ahead of the ambulance stand full than the moves left could open (one swipe opens at most
    // two rows, when a pair of the top level vanishes across them).
    bool dropHopeless = false;
    // The search gives up once it has met this many positions (0: never): neither a plan nor a
    // proof. Bounds the memory of a search of the board in play.
    size_t maxPositions = 0;
    // The search keeps the table of positions met as large as it grew for the searches after
    // (see PositionSet): one search after another on the board in play never stops a slice to
    // grow it again.
    bool keepTable = false;

    // What the lost-board proof searches with: everything, whole, exactly.
    static SearchOptions Proof(size_t maxPositions);
};

struct Plan {
    bool won = false;
    // Every layer was searched whole: no shorter plan exists, or (missed) no plan at all among
    // the swipes searched.
    bool whole = false;
    std::vector<Swipe> swipes;
    // The ambulance drives over a patrol slot on the way (from the start on).
    bool throughPatrol = false;
    size_t positions = 0;
};

// --- The search ----------------------------------------------------------------------------

class PlanSearch {
public:
    enum class State : uint8_t {
        Idle,     // not started
        Running,  // more work to do
        Won,      // a plan wins (Result)
        Missed,   // every layer searched as the options say, no plan found
        GaveUp,   // past maxPositions: nothing known
    };

    // Room for `positions` met in searches that keep their table (SearchOptions::keepTable).
    void Reserve(size_t positions) { seen.Reserve(positions); }
    // Starts a search from `start`, a settled position (nothing held, the ambulance waiting),
    // for a plan within its moves left. The position's shape must outlive the search.
    void Start(const BoardModel& start, const SearchOptions& options);
    // Does at most `units` units of work and returns the state. A unit is one swipe played on a
    // copy with the ambulance's drives, or one position carried over to the next layer: each is
    // a fraction of a microsecond, so a caller can keep a time budget by the units it lends.
    State Run(size_t units);
    State GetState() const { return state; }
    bool Done() const { return state != State::Idle && state != State::Running; }
    // The plan once won; a miss's `whole` and `positions`.
    const Plan& Result() const { return result; }
    // The search missed with every swipe searched, whole and exactly: no plan wins.
    bool NoWayLeft() const;
    // Units of work since Start.
    size_t Work() const { return work; }
    // The bytes the search holds (a benchmark's figure).
    size_t Bytes() const;

private:
    // How a position was reached: the step before it and the swipe.
    struct Step {
        int32_t parent = -1;
        Swipe swipe;
    };
    // A position of a layer: its cells (in `seen` when it is exact, else in `layerCells`) and the
    // step that reached it.
    struct Node {
        uint32_t cells = 0;
        int32_t step = 0;
    };
    // A new position one swipe on from the layer: its parent (in the layer), the swipe, its
    // promise for the beam, its cells (in `seen` when it is exact, else in `nextCells`).
    struct Child {
        int32_t parent = 0;
        Swipe swipe;
        int promise = 0;
        uint32_t cells = 0;
    };
    enum class Phase : uint8_t { Expand, Carry };
    static constexpr size_t NONE = std::numeric_limits<size_t>::max();

    // The position of the layer's node, rebuilt from its cells.
    BoardModel Rebuild(const uint8_t* cells) const;
    // A node's cells.
    const uint8_t* CellsOf(const Node& node) const;
    void Visit(const Swipe& swipe, const BoardModel& after);
    // Child `a` goes before child `b` in the beam: more promising, or as promising and found first.
    bool Better(uint32_t a, uint32_t b) const;
    void EndLayer();
    void Finish(State end);

    SearchOptions options;
    BoardModel start;
    size_t stride = 0;
    int depth = 0;       // of the layer in hand
    int maxDepth = 0;    // the moves left at the start
    size_t node = 0;     // the layer's node being expanded
    size_t swipe = 0;    // its next swipe number
    size_t carried = 0;  // children carried over so far
    size_t expandingNode = NONE;  // the node `expanding` was rebuilt from
    bool whole = true;
    bool beamed = false;  // the layer in hand went past exactLayer: only `best` goes on
    State state = State::Idle;
    Phase phase = Phase::Expand;
    size_t work = 0;
    BoardModel expanding;  // the node being expanded
    Plan result;

    // Deques and stores grow without moving what they hold: a slice never stops to copy them.
    std::deque<Step> steps;
    std::deque<Node> layer;
    std::deque<Node> next;
    std::deque<Child> children;
    // The children kept by the beam (indices into `children`), as a heap while the layer grows.
    std::vector<uint32_t> best;
    PositionStore layerCells;
    PositionStore nextCells;
    std::vector<uint8_t> scratch;
    PositionSet seen;
};

// A search run to the end.
Plan FindPlan(const BoardModel& start, const SearchOptions& options = {});

}  // namespace GAME::Board
