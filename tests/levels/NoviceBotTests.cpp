// The novice bot on boards where its preferences decide: it merges before it opens the
// ambulance's column, opens it before any other move, and gives up when nothing moves; its games
// count their merges. Each board is played over many seeds: the preferences leave it no choice
// that matters.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tools/levelcheck/BoardText.h"
#include "tools/levelcheck/NoviceBot.h"
#include "tools/levelcheck/PlanSearch.h"

namespace LevelCheck {
namespace {

struct NoviceCase {
    const char* name;
    std::vector<std::string> rows;
    int moves;
    bool wins;
    // Merges played, won or lost.
    int merges;
};

void PrintTo(const NoviceCase& c, std::ostream* out) { *out << c.name; }

class Novice : public ::testing::TestWithParam<NoviceCase> {};

TEST_P(Novice, PlaysAsItsPreferencesSayForEverySeed) {
    const NoviceCase& c = GetParam();
    const FilledBoard board = BoardFromRows({c.rows}, c.moves);
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        const NoviceGame game = PlayNovice(board, seed);
        EXPECT_EQ(game.won, c.wins) << "seed " << seed;
        EXPECT_EQ(game.merges, c.merges) << "seed " << seed;
    }
}

// The cars beside the ambulance shut its side lanes, so only the car ahead of it stands in its
// way; taking that one aside wins, and a random choice among the legal moves would mostly not.
const NoviceCase NOVICE_CASES[] = {
    {"OpensTheColumnBeforeAnyOtherMove", {"G1 .  B2 Y1", "B1 .  G2 .", "Y3 R2 .  B3", "G3 A  Y4 B4"}, 1, true, 0},
    // The green pair merges first, which spends the only move.
    {"MergesFirstEvenWhenOpeningWouldWin", {".  .  G1 G1", ".  R1 Y3 B4", "B3 A  Y4 G3"}, 1, false, 1},
    {"OpensTheColumnOnceTheMergeIsDone", {".  .  G1 G1", ".  R1 Y3 B4", "B3 A  Y4 G3"}, 2, true, 1},
    {"NothingMoves", {"G1 B1 #", "B2 G2 R1", "G3 A B3"}, 8, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Boards, Novice, ::testing::ValuesIn(NOVICE_CASES),
                         [](const ::testing::TestParamInfo<NoviceCase>& info) { return std::string(info.param.name); });

// The board the merge-first case loses is won by the checker's plan in that one move: the
// novice share and the plans measure different things.
TEST(Novice, LosesWhereAPlanWins) {
    const FilledBoard board = BoardFromRows({{".  .  G1 G1", ".  R1 Y3 B4", "B3 A  Y4 G3"}}, 1);
    const Plan plan = FindPlan(board);
    EXPECT_TRUE(plan.won);
    EXPECT_EQ(CountMerges(board, plan.swipes), 0) << "the plan opens the column instead";
    EXPECT_FALSE(NoviceWins(board, 1));
}

// A seed plays the same game every time, and some board is played differently by two seeds.
TEST(Novice, IsRepeatableForASeed) {
    const FilledBoard board = BoardFromRows({{"R1 B1 G1 Y1", "B2 G2 .  R3", "G3 R1 Y1 .", ".  B2 A  Y2"}}, 6);
    int wins = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        const bool won = NoviceWins(board, seed);
        EXPECT_EQ(NoviceWins(board, seed), won);
        wins += won ? 1 : 0;
    }
    EXPECT_GT(wins, 0);
    EXPECT_LT(wins, 40);
}

}  // namespace
}  // namespace LevelCheck
