#include "tools/levelcheck/CarefulBot.h"

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

namespace LevelCheck {

using namespace GAME::Board;

namespace {

constexpr int WON = std::numeric_limits<int>::max();
constexpr int LOST = std::numeric_limits<int>::min();

int Judge(const BoardModel& position) {
    if (position.GetOutcome() == Outcome::Won) return WON;
    if (position.GetOutcome() == Outcome::Lost) return LOST;
    return Promise(position);
}

// The best the swipe's position leads to with one more swipe (itself when none is left). A win
// a move later counts a little less than one now, so a win in hand is taken.
int LookAhead(const BoardModel& after) {
    if (after.Decided() || after.MovesLeft() == 0) return Judge(after);
    int best = LOST;
    bool any = false;
    ForEachSpendingSwipe(after, true, [&](const Swipe&, const BoardModel& next) {
        any = true;
        best = std::max(best, std::min(Judge(next), WON - 1));
        return false;
    });
    return any ? best : Judge(after);
}

}  // namespace

std::vector<Swipe> CarefulGame(const FilledBoard& board, uint64_t seed) {
    // As the novice's: a plain remainder of the generator's numbers, fixed by the standard.
    std::mt19937_64 random(seed);
    BoardModel position = board.Start();
    std::vector<Swipe> game, best;
    while (!position.Decided() && position.MovesLeft() > 0) {
        best.clear();
        int bestValue = LOST;
        ForEachSpendingSwipe(position, true, [&](const Swipe& swipe, const BoardModel& after) {
            const int value = LookAhead(after);
            if (best.empty() || value > bestValue) {
                best.assign(1, swipe);
                bestValue = value;
            } else if (value == bestValue) {
                best.push_back(swipe);
            }
            return false;
        });
        if (best.empty()) break;
        game.push_back(best[static_cast<size_t>(random() % best.size())]);
        position.Play(game.back().at, game.back().direction);
    }
    return game;
}

bool CarefulWins(const FilledBoard& board, uint64_t seed) {
    return Replay(board, CarefulGame(board, seed)).GetOutcome() == Outcome::Won;
}

}  // namespace LevelCheck
