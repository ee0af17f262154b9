/*
 * Runs the board's plan search from a fill's start, and plays a list of swipes again from there
 * for the final position or the merge count.
 */
#include "tools/levelcheck/PlanSearch.h"

namespace LevelCheck {

using namespace GAME::Board;

Plan FindPlan(const FilledBoard& board, const SearchOptions& options) { return GAME::Board::FindPlan(board.Start(), options); }

BoardModel Replay(const FilledBoard& board, const std::vector<Swipe>& swipes) {
    BoardModel position = board.Start();
    // Order matters: each swipe acts on the position the one before left.
    for (const Swipe& swipe : swipes) position.Play(swipe.at, swipe.direction);
    return position;
}

int CountMerges(const FilledBoard& board, const std::vector<Swipe>& swipes) {
    BoardModel position = board.Start();
    int merges = 0;
    for (const Swipe& swipe : swipes) merges += position.Play(swipe.at, swipe.direction) == SwipeOutcome::Merge ? 1 : 0;
    return merges;
}

}  // namespace LevelCheck
