// The checker's plan search on boards whose answer is known, the keys it tells positions apart
// by, and the beam past its whole layers.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "board/BoardModel.h"
#include "tools/levelcheck/BoardText.h"
#include "tools/levelcheck/FilledBoard.h"
#include "tools/levelcheck/PlanSearch.h"

namespace LevelCheck {
namespace {

using GAME::Board::Outcome;

TEST(PositionKey, NamesOfColoursDoNotCountButLevelsAndPlacesDo) {
    auto Key = [](std::vector<std::string> rows) {
        const FilledBoard board = BoardFromRows({rows}, 5);
        return PositionKey(board.Start());
    };
    const uint64_t base = Key({"R1 B2 .", "B1 A R3"});
    EXPECT_EQ(Key({"G1 Y2 .", "Y1 A G3"}), base);
    EXPECT_EQ(Key({"B1 R2 .", "R1 A B3"}), base);
    EXPECT_NE(Key({"R1 B2 .", "R1 A R3"}), base);
    EXPECT_NE(Key({"R1 B3 .", "B1 A R3"}), base);
    EXPECT_NE(Key({". B2 R1", "B1 A R3"}), base);
}

// The same cells in the second area are another position.
TEST(PositionKey, TheAreaInPlayCounts) {
    const FilledBoard board = BoardFromRows({{"R1 . .", ". A ."}, {"R1 . .", ". A ."}}, 5);
    const GAME::Board::BoardModel second(board.shape, {1, 1}, 5, 1);
    EXPECT_NE(PositionKey(board.Start()), PositionKey(second));
}

struct SearchCase {
    const char* name;
    std::vector<std::vector<std::string>> board;
    int moves;
    bool won;
    int length;  // of the shortest plan, when won
    bool throughPatrol = false;
};

void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.name; }

class PlanFor : public ::testing::TestWithParam<SearchCase> {};

TEST_P(PlanFor, FindsTheShortestPlanOrNone) {
    const SearchCase& c = GetParam();
    const FilledBoard board = BoardFromRows(c.board, c.moves);
    const Plan plan = FindPlan(board);
    EXPECT_TRUE(plan.whole);
    ASSERT_EQ(plan.won, c.won);
    if (!c.won) return;
    EXPECT_EQ(static_cast<int>(plan.swipes.size()), c.length);
    EXPECT_EQ(plan.throughPatrol, c.throughPatrol);
    // The plan is a proof: played on the model it wins.
    EXPECT_TRUE(Replay(board, plan.swipes).GetOutcome() == Outcome::Won);
}

const SearchCase SEARCH_CASES[] = {
    {"OneMoveOpensTheLane", {{"G1 . G2", "B1 . B2", "R1 R2 x", "x A x"}}, 5, true, 1},
    // Both blue cars ahead of the ambulance must go right, one after the other.
    {"TwoMovesClearTheColumn", {{"G1 B2 .", "G3 B1 .", "G2 A B4"}}, 5, true, 2},
    {"TooFewMoves", {{"G1 B2 .", "G3 B1 .", "G2 A B4"}}, 1, false, 0},
    // Nothing can move: every neighbour differs and there is no empty slot but the front line's.
    {"NoWayAtAll", {{"G1 B1 #", "B2 G2 R1", "G3 A B3"}}, 8, false, 0},
    {"TheSecondAreaNeedsItsOwnMove", {{"R1 . x", "x A x"}, {"G1 B1 .", ". . ."}}, 5, true, 2},
    // The only car that opens the lane stands on a patrol's chain: the checker does not move it.
    {"WithoutThePatrolOneMoveWins", {{"G1 R1 .", "B1 A B2"}}, 5, true, 1},
    {"APatrolSlotIsNotMovedFrom", {{"G1 PR1 .", "B1 A B2"}}, 5, false, 0},
    {"APatrolSlotIsNotMovedInto", {{"G1 R1 P", "B1 A B2"}}, 5, false, 0},
    // The ambulance itself may drive over a patrol slot; the plan says so.
    {"TheAmbulanceDrivesOverAPatrol", {{"G1 P .", "B1 A B2"}}, 5, true, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Boards, PlanFor, ::testing::ValuesIn(SEARCH_CASES),
                         [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// Past its whole layers the search goes on as a beam and still finds a plan.
TEST(PlanSearch, TheBeamFindsAPlanWhereTheLayersGrowLarge) {
    const FilledBoard board = BoardFromRows({{"R1 B1 G1 Y1", "B2 G2 . R3", "G3 R1 Y1 .", ". B2 A Y2"}}, 12);
    SearchOptions narrow;
    narrow.exactLayer = 10;
    narrow.beamWidth = 50;
    const Plan plan = FindPlan(board, narrow);
    EXPECT_FALSE(plan.whole);
    ASSERT_TRUE(plan.won);
    EXPECT_TRUE(Replay(board, plan.swipes).GetOutcome() == Outcome::Won);
    // Searched whole, the same board gives a plan no longer than the beam's.
    const Plan shortest = FindPlan(board);
    ASSERT_TRUE(shortest.whole && shortest.won);
    EXPECT_GE(plan.swipes.size(), shortest.swipes.size());
}

}  // namespace
}  // namespace LevelCheck
