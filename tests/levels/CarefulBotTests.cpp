// The careful bot on boards whose answer is known: it takes a win it sees a move or two ahead
// where the novice's preferences waste the moves, its evaluation carries it a move past its
// sight, and a longer idea that starts by holding the ambulance back beats it as it beats the
// novice. Each board is played over many seeds, and the two players side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tools/levelcheck/BoardText.h"
#include "tools/levelcheck/CarefulBot.h"
#include "tools/levelcheck/NoviceBot.h"
#include "tools/levelcheck/PlanSearch.h"

namespace LevelCheck {
namespace {

using GAME::Board::PATROL;

struct CarefulCase {
    const char* name;
    std::vector<std::string> rows;
    int moves;
    bool careful;
    bool novice;
    // A plan wins it: what the bots lose there is theirs, not the board's.
    bool plan;
};

void PrintTo(const CarefulCase& c, std::ostream* out) { *out << c.name; }

class Careful : public ::testing::TestWithParam<CarefulCase> {};

TEST_P(Careful, WinsWhatItSeesForEverySeed) {
    const CarefulCase& c = GetParam();
    const FilledBoard board = BoardFromRows({c.rows}, c.moves);
    EXPECT_EQ(FindPlan(board).won, c.plan);
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        EXPECT_EQ(CarefulWins(board, seed), c.careful) << "seed " << seed;
        EXPECT_EQ(NoviceWins(board, seed), c.novice) << "seed " << seed;
    }
}

const CarefulCase CAREFUL_CASES[] = {
    // The novice merges the green pair and has no move left for the red car ahead.
    {"TakesTheWinOverAMerge", {".  .  G1 G1", ".  R1 Y3 B4", "B3 A  Y4 G3"}, 1, true, false, true},
    // The red car and then the blue one step aside; the novice merges first and is a move short.
    {"SeesAWinTwoMovesAhead", {".  B1 .  G1 G1", ".  R2 Y3 B4 R4", "B3 A  Y4 G3 R3"}, 2, true, false, true},
    // Three moves free the left lane and the column beyond it: out of sight at first, but each
    // leaves the way ahead freer.
    {"FollowsTheFreerWayPastItsSight", {"R3 G2 .  R3", ".  .  R2 .", ".  G2 R3 B1", "R3 G2 A  B1"}, 3, true, false, true},
    // Merging the red pair forward drives the ambulance a row at once, into a column it cannot
    // leave in time; the plan merges them the other way, backs the blue car off and sends the new
    // red car aside.
    {"TakesTheDriveInHandOverALongerIdea",
     {"B3 R2 .  G1", "B2 G3 R3 R1", "G2 B2 R3 R2", "G2 .  A  G2"}, 3, false, false, true},
    {"NothingMoves", {"G1 B1 #", "B2 G2 R1", "G3 A B3"}, 8, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Boards, Careful, ::testing::ValuesIn(CAREFUL_CASES),
                         [](const ::testing::TestParamInfo<CarefulCase>& info) { return std::string(info.param.name); });

// The only winning swipe takes the red car aside into a patrol slot, or out of one: the bot does
// not play it, though the plans that may touch the patrols do.
TEST(Careful, KeepsOffThePatrols) {
    for (const char* middle : {"P  R1 Y3 B4", ".  PR1 Y3 B4"}) {
        SCOPED_TRACE(middle);
        const FilledBoard board = BoardFromRows({{"B2 .  G1 G1", middle, "B3 A  Y4 G3"}}, 1);
        SearchOptions anywhere;
        anywhere.avoidPatrols = false;
        EXPECT_TRUE(FindPlan(board, anywhere).won);
        for (uint64_t seed = 1; seed <= 10; ++seed) EXPECT_FALSE(CarefulWins(board, seed)) << "seed " << seed;
    }
    // A busier board with a patrol along the row ahead of the ambulance: no swipe of any game
    // starts or ends on its slots.
    const FilledBoard board = BoardFromRows({{"R1 B1 G1 Y1", "B2 G2 .  R3", "PG3 P  PY1 .", ".  B2 A  Y2"}}, 6);
    for (uint64_t seed = 1; seed <= 30; ++seed)
        for (const Swipe& swipe : CarefulGame(board, seed)) {
            const GAME::Board::Coords target = swipe.at + swipe.direction;
            EXPECT_FALSE(board.shape.areas[0].Has(swipe.at, PATROL)) << "seed " << seed;
            EXPECT_FALSE(board.shape.areas[0].Has(target, PATROL)) << "seed " << seed;
        }
}

// A seed plays the same game every time, and the seeds between them play several.
TEST(Careful, IsRepeatableForASeed) {
    const FilledBoard board = BoardFromRows({{"R1 B1 G1 Y1", "B2 G2 .  R3", "G3 R1 Y1 .", ".  B2 A  Y2"}}, 6);
    std::vector<std::vector<Swipe>> games;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        const std::vector<Swipe> game = CarefulGame(board, seed);
        EXPECT_EQ(CarefulGame(board, seed), game) << "seed " << seed;
        if (std::find(games.begin(), games.end(), game) == games.end()) games.push_back(game);
    }
    EXPECT_GT(games.size(), 1u);
}

}  // namespace
}  // namespace LevelCheck
