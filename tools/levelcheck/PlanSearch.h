#pragma once
// PlanSearch: looks for swipes that win a filled board within its moves, by copying positions
// of the board model and playing one whole swipe on each copy.
// The search goes one move deeper per layer and never keeps a position twice (positions equal
// up to a renaming of the colours count as one: the rules treat every colour alike). While a
// layer stays small it is kept whole, so the first win found is one of the shortest; once a
// layer grows past that, only its best positions go on (a beam, scored by how far the ambulance
// got, how free the way ahead of it is, and the moves left). A plan found is a proof that the
// fill can be won; a miss is not a proof that it cannot.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/BoardModel.h"
#include "tools/levelcheck/FilledBoard.h"

namespace LevelCheck {

// The car at `at` swiped by one slot in `direction` (dy = -1 towards the front line).
struct Swipe {
    GAME::Board::Coords at;
    GAME::Board::Coords direction;
    bool operator==(const Swipe&) const = default;
};

struct SearchOptions {
    // Layers up to this many positions are searched whole.
    size_t exactLayer = 10000;
    // Positions kept per layer beyond that.
    size_t beamWidth = 300;
    // No car is moved into, out of or inside a patrol's chain.
    bool avoidPatrols = true;
};

struct Plan {
    bool won = false;
    // Every layer was searched whole: no shorter plan exists, or (missed) no plan at all.
    bool whole = false;
    std::vector<Swipe> swipes;
    // The ambulance drives over a patrol slot on the way.
    bool throughPatrol = false;
    size_t positions = 0;
};

// A swipe the checker keeps off the patrols: a car in motion on a chain slot can be hit.
bool NearPatrol(const GAME::Board::BoardArea& area, Swipe swipe);

// Calls `visit(swipe, after)` for every swipe of a car that spends a move from `from`, in a fixed
// order (row by row, each row from column 0, the four directions in DIRECTIONS' order), `after`
// the position it leaves; stops and returns true as soon as a visit returns true.
template <typename Visit>
bool ForEachSpendingSwipe(const GAME::Board::BoardModel& from, bool avoidPatrols, Visit&& visit) {
    using namespace GAME::Board;
    const BoardArea& area = from.Area();
    BoardModel to = from;
    for (int y = 0; y < area.rows; ++y)
        for (int x = 0; x < area.columns; ++x) {
            if (from.At({x, y}) == EMPTY) continue;
            for (const Coords& direction : DIRECTIONS) {
                const Swipe swipe{{x, y}, direction};
                if (avoidPatrols && NearPatrol(area, swipe)) continue;
                const SwipeOutcome outcome = to.Play(swipe.at, swipe.direction);
                // A bump or a refused swipe changes nothing and spends no move: the copy serves
                // the next swipe as it is.
                if (outcome != SwipeOutcome::Move && outcome != SwipeOutcome::Merge && outcome != SwipeOutcome::Vanish)
                    continue;
                if (visit(swipe, static_cast<const BoardModel&>(to))) return true;
                to = from;
            }
        }
    return false;
}

Plan FindPlan(const FilledBoard& board, const SearchOptions& options = {});

// The position after the swipes, played on the model from the start.
GAME::Board::BoardModel Replay(const FilledBoard& board, const std::vector<Swipe>& swipes);

// The merges among the swipes, played on the model from the start.
int CountMerges(const FilledBoard& board, const std::vector<Swipe>& swipes);

// The same for positions that differ only in the names of their colours.
uint64_t PositionKey(const GAME::Board::BoardModel& position);

// How promising a position is for the beam (larger is better).
int Promise(const GAME::Board::BoardModel& position);

}  // namespace LevelCheck
