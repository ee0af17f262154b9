/*
 * Plays one filled board to its end, looking a single move ahead, and reports the win and the
 * merges. Each turn sorts the swipes that spend a move into three lists, takes the first list that
 * is not empty and draws one swipe from it. Rows, columns and directions are scanned in a fixed
 * order, so the same board and seed pick the same swipes.
 */
#include "tools/levelcheck/NoviceBot.h"

#include <random>
#include <vector>

#include "tools/levelcheck/PlanSearch.h"

namespace LevelCheck {

using namespace GAME::Board;

namespace {

// A car that stands ahead of the ambulance in its column and leaves it.
bool OpensTheColumn(const BoardModel& position, Swipe swipe) {
    // Smaller y is further ahead. A swipe along the column keeps target.x equal to ambulance.x, so
    // it does not count.
    const Coords ambulance = position.Ambulance();
    const Coords target = swipe.at + swipe.direction;
    return swipe.at.x == ambulance.x && swipe.at.y < ambulance.y && target.x != ambulance.x;
}

}  // namespace

NoviceGame PlayNovice(const FilledBoard& board, uint64_t seed) {
    // The generator's own numbers are fixed by the standard; a distribution's are not, so the
    // draw is a plain remainder.
    std::mt19937_64 random(seed);
    BoardModel position = board.Start();
    NoviceGame game;
    std::vector<Swipe> joins, openers, moves;
    while (!position.Decided() && position.MovesLeft() > 0) {
        joins.clear();
        openers.clear();
        moves.clear();
        const BoardArea& area = position.Area();
        for (int y = 0; y < area.rows; ++y)
            for (int x = 0; x < area.columns; ++x) {
                if (!IsCar(position.At({x, y}))) continue;
                for (const Coords& direction : DIRECTIONS) {
                    const Swipe swipe{{x, y}, direction};
                    if (NearPatrol(area, swipe)) continue;
                    BoardModel trial = position;
                    // Played on the copy, so position stays as it was until a swipe has been
                    // drawn.
                    const SwipeResult result = trial.Swipe(swipe.at, swipe.direction);
                    if (!result.SpendsMove()) continue;
                    if (result.outcome != SwipeOutcome::Move) joins.push_back(swipe);
                    else if (OpensTheColumn(position, swipe)) openers.push_back(swipe);
                    else moves.push_back(swipe);
                }
            }
        const std::vector<Swipe>& choice = !joins.empty() ? joins : !openers.empty() ? openers : moves;
        // No swipe spends a move, so the game ends here with won still false and the merges so
        // far.
        if (choice.empty()) return game;
        const Swipe swipe = choice[static_cast<size_t>(random() % choice.size())];
        if (position.Play(swipe.at, swipe.direction) == SwipeOutcome::Merge) ++game.merges;
    }
    game.won = position.GetOutcome() == Outcome::Won;
    return game;
}

}  // namespace LevelCheck
