// The checker's board rules on small boards: one or two swipes and what they leave behind
// (cars, the ambulance, the area, the moves, the outcome); and the plan search on boards whose
// answer is known.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tools/levelcheck/BoardModel.h"
#include "tools/levelcheck/PlanSearch.h"

namespace LevelCheck {
namespace {

const Vec2i UP{0, -1}, DOWN{0, 1}, LEFT{-1, 0}, RIGHT{1, 0};

// The current area's cells as rows of codes, one space apart.
std::vector<std::string> Rows(const BoardRules& rules, const PlayState& s) {
    const AreaModel& area = rules.Area(s);
    std::vector<std::string> rows;
    for (int y = 0; y < area.rows; ++y) {
        std::string row;
        for (int x = 0; x < area.columns; ++x) row += (x ? " " : "") + CellCode(s.At(area, {x, y}));
        rows.push_back(row);
    }
    return rows;
}

struct SwipeCase {
    const char* name;
    std::vector<std::vector<std::string>> board;
    int moves;
    std::vector<Swipe> swipes;
    Outcome last;                // what the last swipe did
    std::vector<std::string> after;  // the current area then
    int area;
    Status status;
    int movesLeft;
};

void PrintTo(const SwipeCase& c, std::ostream* out) { *out << c.name; }

class SwipeOutcome : public ::testing::TestWithParam<SwipeCase> {};

TEST_P(SwipeOutcome, LeavesTheBoardAsTheGameDoes) {
    const SwipeCase& c = GetParam();
    const BoardModel board = BoardModel::FromRows(c.board, c.moves);
    const BoardRules rules(board);
    PlayState s = rules.Start();
    Outcome outcome = Outcome::Refused;
    for (const Swipe& swipe : c.swipes) outcome = rules.Apply(s, swipe);
    EXPECT_EQ(OutcomeName(outcome), std::string(OutcomeName(c.last)));
    EXPECT_EQ(Rows(rules, s), c.after);
    EXPECT_EQ(s.area, c.area);
    EXPECT_EQ(static_cast<int>(s.status), static_cast<int>(c.status));
    EXPECT_EQ(s.movesLeft, c.movesLeft);
}

// The ambulance at (1, 2) is boxed in unless a case opens its way.
const SwipeCase SWIPE_CASES[] = {
    {"MoveIntoAnEmptySlot", {{"R1 . x", "B1 B2 G1", "G1 A G2"}}, 5, {{{0, 0}, RIGHT}}, Outcome::Move,
     {". R1 .", "B1 B2 G1", "G1 A G2"}, 0, Status::Playing, 4},
    {"EqualCarsMergeWhereTheSwipePoints", {{"R1 R1 x", "B1 B2 G1", "G1 A G2"}}, 5, {{{0, 0}, RIGHT}}, Outcome::Merge,
     {". R2 .", "B1 B2 G1", "G1 A G2"}, 0, Status::Playing, 4},
    // The merge frees the swiped car's slot: the ambulance drives into it.
    {"LevelThreeCarsMergeIntoLevelFour", {{"x R3 x", "B1 R3 G1", "G1 A G2"}}, 5, {{{1, 1}, UP}}, Outcome::Merge,
     {". R4 .", "B1 A G1", "G1 . G2"}, 0, Status::Playing, 4},
    {"TwoEqualTopLevelCarsVanish", {{"R4 R4 x", "B1 B2 G1", "G1 A G2"}}, 5, {{{1, 0}, LEFT}}, Outcome::Vanish,
     {". . .", "B1 B2 G1", "G1 A G2"}, 0, Status::Playing, 4},
    {"ADifferentColourBumpsAndSpendsNothing", {{"R1 B1 x", "B1 B2 G1", "G1 A G2"}}, 5, {{{0, 0}, RIGHT}}, Outcome::Bump,
     {"R1 B1 .", "B1 B2 G1", "G1 A G2"}, 0, Status::Playing, 5},
    {"ADifferentLevelBumps", {{"R1 R2 x", "B1 B2 G1", "G1 A G2"}}, 5, {{{0, 0}, RIGHT}}, Outcome::Bump,
     {"R1 R2 .", "B1 B2 G1", "G1 A G2"}, 0, Status::Playing, 5},
    {"OffTheEdgeSpendsNothing", {{"R1 . x", "B1 B2 G1", "G1 A G2"}}, 5, {{{0, 0}, LEFT}}, Outcome::OffBoard,
     {"R1 . .", "B1 B2 G1", "G1 A G2"}, 0, Status::Playing, 5},
    {"ANoEntrySlotTakesNoCar", {{"R1 # x", "B1 B2 G1", "G1 A G2"}}, 5, {{{0, 0}, RIGHT}}, Outcome::Nothing,
     {"R1 . .", "B1 B2 G1", "G1 A G2"}, 0, Status::Playing, 5},
    {"AnEmptySlotCannotBeSwiped", {{"R1 . x", "B1 B2 G1", "G1 A G2"}}, 5, {{{1, 0}, LEFT}}, Outcome::Refused,
     {"R1 . .", "B1 B2 G1", "G1 A G2"}, 0, Status::Playing, 5},
    {"NoSwipeWithoutMovesLeft", {{"R1 . x", "B1 B2 G1", "G1 A G2"}}, 0, {{{0, 0}, RIGHT}}, Outcome::Refused,
     {"R1 . .", "B1 B2 G1", "G1 A G2"}, 0, Status::Playing, 0},
    {"TheLastMoveWithTheAmbulanceBlockedLoses", {{"R1 . x", "B1 B2 G1", "G1 A G2"}}, 1, {{{0, 0}, RIGHT}}, Outcome::Move,
     {". R1 .", "B1 B2 G1", "G1 A G2"}, 0, Status::Lost, 0},

    // The ambulance's drive after an action.
    {"ItDrivesRowAfterRowUntilTheFrontLine", {{"G1 . G2", "B1 . B2", "R1 R2 x", "x A x"}}, 5, {{{1, 2}, RIGHT}},
     Outcome::Move, {"G1 A G2", "B1 . B2", "R1 . R2", ". . ."}, 0, Status::Won, 4},
    {"StraightOnBeatsTheLanes", {{"x . x", "R1 . x", ". A ."}}, 5, {{{0, 1}, UP}}, Outcome::Move,
     {"R1 A .", ". . .", ". . ."}, 0, Status::Won, 4},
    {"TheLeftLaneBeatsTheRight", {{". B1 . .", ". A . R1"}}, 5, {{{3, 1}, UP}}, Outcome::Move,
     {"A B1 . R1", ". . . ."}, 0, Status::Won, 4},
    {"TheRightLaneWhenTheLeftIsTaken", {{"G1 B1 . .", ". A . R1"}}, 5, {{{3, 1}, UP}}, Outcome::Move,
     {"G1 B1 A R1", ". . . ."}, 0, Status::Won, 4},
    {"ALaneNeedsBothItsSlotsFree", {{"G1 B1 G2", ". A .", "R1 . ."}}, 5, {{{0, 2}, RIGHT}}, Outcome::Move,
     {"G1 B1 G2", ". A .", ". R1 ."}, 0, Status::Playing, 4},
    {"ANoEntrySlotDoesNotBlockTheAmbulance", {{"x # x", "R1 A x"}}, 5, {{{0, 1}, UP}}, Outcome::Move,
     {"R1 A .", ". . ."}, 0, Status::Won, 4},
    {"ABumpDoesNotStartTheDrive", {{"x . x", "R1 A B1"}}, 5, {{{0, 1}, RIGHT}}, Outcome::Bump,
     {". . .", "R1 A B1"}, 0, Status::Playing, 5},
    // The ambulance searches once both slots of a vanishing pair are free.
    {"AVanishedNeighbourClearsTheLane", {{"G1 . G1", "R4 R4 G2", "G2 A G3"}}, 5, {{{0, 1}, RIGHT}},
     Outcome::Vanish, {"G1 A G1", ". . G2", "G2 . G3"}, 0, Status::Won, 4},
    {"ALastMoveThatOpensTheLaneIsNotLost", {{"G1 . G1", "R4 R4 G2", "G2 A G3"}}, 1, {{{0, 1}, RIGHT}},
     Outcome::Vanish, {"G1 A G1", ". . G2", "G2 . G3"}, 0, Status::Won, 0},
    {"TheSwipedCarsSlotIsFreeAtOnce", {{"G1 . G1", "R4 R4 G2", "G2 A G3"}}, 5, {{{1, 1}, LEFT}}, Outcome::Vanish,
     {"G1 A G1", ". . G2", "G2 . G3"}, 0, Status::Won, 4},

    // The player's own moves of the ambulance.
    {"TheAmbulanceMovesAndSearchesFromThere", {{"B1 R1 .", "B2 A ."}}, 5, {{{1, 1}, RIGHT}}, Outcome::Move,
     {"B1 R1 A", "B2 . ."}, 0, Status::Won, 4},
    {"TheAmbulanceBumpsIntoACar", {{"B1 R1 .", "B2 A ."}}, 5, {{{1, 1}, UP}}, Outcome::Bump,
     {"B1 R1 .", "B2 A ."}, 0, Status::Playing, 5},
    {"MovedOntoRowZeroItDoesNotWin", {{"x . x", "B1 A x"}}, 5, {{{1, 1}, UP}}, Outcome::Move,
     {". A .", "B1 . ."}, 0, Status::Trapped, 4},
    {"MovedBackOffRowZeroItDrivesThere", {{"x . x", "B1 A x"}}, 5, {{{1, 1}, UP}, {{1, 0}, DOWN}}, Outcome::Move,
     {". A .", "B1 . ."}, 0, Status::Won, 3},
    {"OnRowZeroWithNoMoveLeftItLoses", {{"x . x", "B1 A x"}}, 1, {{{1, 1}, UP}}, Outcome::Move,
     {". A .", "B1 . ."}, 0, Status::Lost, 0},

    // Two areas.
    {"TheFrontLineLeadsToTheSecondAreasBackRow", {{"R1 . x", "x A x"}, {"G1 . .", ". . ."}}, 5, {{{0, 0}, DOWN}},
     Outcome::Move, {"G1 . .", ". A ."}, 1, Status::Playing, 4},
    {"ItWinsOnTheSecondAreasFrontLine", {{"R1 . x", "x A x"}, {"G1 . .", ". . ."}}, 5, {{{0, 0}, DOWN}, {{0, 0}, DOWN}},
     Outcome::Move, {". A .", "G1 . ."}, 1, Status::Won, 3},
    {"CrossingWithTheLastMoveLoses", {{"R1 . x", "x A x"}, {"G1 . .", ". . ."}}, 1, {{{0, 0}, DOWN}}, Outcome::Move,
     {"G1 . .", ". A ."}, 1, Status::Lost, 0},
};

INSTANTIATE_TEST_SUITE_P(Swipes, SwipeOutcome, ::testing::ValuesIn(SWIPE_CASES),
                         [](const ::testing::TestParamInfo<SwipeCase>& info) { return std::string(info.param.name); });

TEST(PositionKey, NamesOfColoursDoNotCountButLevelsAndPlacesDo) {
    auto Key = [](std::vector<std::string> rows) {
        const BoardModel board = BoardModel::FromRows({rows}, 5);
        const BoardRules rules(board);
        const PlayState s = rules.Start();
        return PositionKey(s, rules.Area(s));
    };
    const uint64_t base = Key({"R1 B2 .", "B1 A R3"});
    EXPECT_EQ(Key({"G1 Y2 .", "Y1 A G3"}), base);
    EXPECT_EQ(Key({"B1 R2 .", "R1 A B3"}), base);
    EXPECT_NE(Key({"R1 B2 .", "R1 A R3"}), base);
    EXPECT_NE(Key({"R1 B3 .", "B1 A R3"}), base);
    EXPECT_NE(Key({". B2 R1", "B1 A R3"}), base);
}

struct SearchCase {
    const char* name;
    std::vector<std::vector<std::string>> board;
    int moves;
    bool won;
    int length;  // of the shortest plan, when won
};

void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.name; }

class PlanFor : public ::testing::TestWithParam<SearchCase> {};

TEST_P(PlanFor, FindsTheShortestPlanOrNone) {
    const SearchCase& c = GetParam();
    const BoardModel board = BoardModel::FromRows(c.board, c.moves);
    const Plan plan = FindPlan(board);
    EXPECT_TRUE(plan.whole);
    ASSERT_EQ(plan.won, c.won);
    if (!c.won) return;
    EXPECT_EQ(static_cast<int>(plan.swipes.size()), c.length);
    // The plan is a proof: played on the rules it wins.
    const BoardRules rules(board);
    EXPECT_EQ(static_cast<int>(Replay(rules, plan.swipes).status), static_cast<int>(Status::Won));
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
};

INSTANTIATE_TEST_SUITE_P(Boards, PlanFor, ::testing::ValuesIn(SEARCH_CASES),
                         [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// Past its whole layers the search goes on as a beam and still finds a plan.
TEST(PlanSearch, TheBeamFindsAPlanWhereTheLayersGrowLarge) {
    const BoardModel board = BoardModel::FromRows({{"R1 B1 G1 Y1", "B2 G2 . R3", "G3 R1 Y1 .", ". B2 A Y2"}}, 12);
    SearchOptions narrow;
    narrow.exactLayer = 10;
    narrow.beamWidth = 50;
    const Plan plan = FindPlan(board, narrow);
    EXPECT_FALSE(plan.whole);
    ASSERT_TRUE(plan.won);
    const BoardRules rules(board);
    EXPECT_EQ(static_cast<int>(Replay(rules, plan.swipes).status), static_cast<int>(Status::Won));
    // Searched whole, the same board gives a plan no longer than the beam's.
    const Plan shortest = FindPlan(board);
    ASSERT_TRUE(shortest.whole && shortest.won);
    EXPECT_GE(plan.swipes.size(), shortest.swipes.size());
}

}  // namespace
}  // namespace LevelCheck
