#pragma once
// The checker's plans for a filled board: the board's plan search from the fill's start, and
// the swipes of a plan played again from there.
#include <vector>

#include "board/BoardModel.h"
#include "board/PlanSearch.h"
#include "tools/levelcheck/FilledBoard.h"

namespace LevelCheck {

using GAME::Board::ForEachSpendingSwipe;
using GAME::Board::NearPatrol;
using GAME::Board::Plan;
using GAME::Board::PositionKey;
using GAME::Board::Promise;
using GAME::Board::SearchOptions;
using GAME::Board::Swipe;

Plan FindPlan(const FilledBoard& board, const SearchOptions& options = {});

// The position after the swipes, played on the model from the start.
GAME::Board::BoardModel Replay(const FilledBoard& board, const std::vector<Swipe>& swipes);

// The merges among the swipes, played on the model from the start.
int CountMerges(const FilledBoard& board, const std::vector<Swipe>& swipes);

}  // namespace LevelCheck
