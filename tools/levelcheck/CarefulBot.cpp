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

// Calls `visit(swipe, after)` for every swipe that spends a move, `after` the position it left.
template <typename Visit>
void ForEachSwipe(const BoardModel& from, Visit&& visit) {
    const BoardArea& area = from.Area();
    BoardModel to = from;
    for (int y = 0; y < area.rows; ++y)
        for (int x = 0; x < area.columns; ++x) {
            if (from.At({x, y}) == EMPTY) continue;
            for (const Coords& direction : DIRECTIONS) {
                const Swipe swipe{{x, y}, direction};
                if (NearPatrol(area, swipe)) continue;
                const SwipeOutcome outcome = to.Play(swipe.at, swipe.direction);
                // A bump or a refused swipe leaves the copy as it was, ready for the next one.
                if (outcome != SwipeOutcome::Move && outcome != SwipeOutcome::Merge && outcome != SwipeOutcome::Vanish)
                    continue;
                visit(swipe, to);
                to = from;
            }
        }
}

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
    ForEachSwipe(after, [&](const Swipe&, const BoardModel& next) {
        any = true;
        best = std::max(best, std::min(Judge(next), WON - 1));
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
        ForEachSwipe(position, [&](const Swipe& swipe, const BoardModel& after) {
            const int value = LookAhead(after);
            if (best.empty() || value > bestValue) {
                best.assign(1, swipe);
                bestValue = value;
            } else if (value == bestValue) {
                best.push_back(swipe);
            }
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
