#pragma once
// FilledBoard: a level as one fill left it, what the checker searches: the areas with the
// fill's cars (and the ambulance) in the first, the ambulance's slot, the moves, and the
// hazards of the board file that the board model does not play (counted for the report).
#include "board/BoardModel.h"

namespace LevelCheck {

struct FilledBoard {
    GAME::Board::BoardShape shape;
    GAME::Board::Coords ambulanceStart;
    int maxMoves = 0;
    int patrolCount = 0;
    int roadCarCount = 0;

    // The position at rest after the fill: the ambulance waiting in its slot, nothing held.
    // It points at `shape`, so the board must stay where it is while the position is in use.
    GAME::Board::BoardModel Start() const { return GAME::Board::BoardModel(shape, ambulanceStart, maxMoves); }
};

}  // namespace LevelCheck
