#pragma once
// BoardText: boards and positions written the way the board files write them ("R2", "A", "."),
// for the checker's messages and for tests that write their boards as rows of cell codes.
#include <string>
#include <vector>

#include "board/BoardModel.h"
#include "tools/levelcheck/FilledBoard.h"

namespace LevelCheck {

// "R2", "A", "." as a board file writes them.
std::string CellCode(GAME::Board::Cell cell);
const char* OutcomeName(GAME::Board::SwipeOutcome outcome);

// A board as rows of cell codes per area (front line first): ". x # A c R2"; "P" before a code
// (or alone, for an empty slot) marks a patrol slot, and "c" may follow any code. Throws on a
// code it does not know and on an area the board model cannot hold.
FilledBoard BoardFromRows(const std::vector<std::vector<std::string>>& areaRows, int maxMoves);

// Every area, its slots' flags and what stands in them, a line per row.
std::string Describe(const GAME::Board::BoardShape& shape);

// The cells of the area in play, a string of codes one space apart per row.
std::vector<std::string> AreaRows(const GAME::Board::BoardModel& position);

}  // namespace LevelCheck
