// What the verdict of a settled board says on boards whose answer is known (a plan that wins, a
// proof that none does), that its hint leads on to a win, that it keeps to the units it is lent
// per slice, and how the exact position set differs from the keyed one.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "board/BoardModel.h"
#include "board/BoardVerdict.h"
#include "board/PositionSet.h"
#include "tools/levelcheck/BoardText.h"
#include "tools/levelcheck/FilledBoard.h"
#include "tools/levelcheck/PlanSearch.h"

namespace LevelCheck {
namespace {

using namespace GAME::Board;
using Verdict = BoardVerdict::Verdict;

const Coords RIGHT{1, 0};

const char* VerdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::Idle: return "idle";
        case Verdict::Searching: return "searching";
        case Verdict::Winnable: return "winnable";
        case Verdict::NoWayLeft: return "no way left";
        case Verdict::Undecided: return "undecided";
    }
    return "?";
}

// The fill's position as the game hands it over: the ambulance has driven as far as it can.
BoardModel SettledStart(const FilledBoard& board) {
    BoardModel position = board.Start();
    position.Settle();
    return position;
}

Verdict RunToEnd(BoardVerdict& verdict, const BoardModel& position) {
    verdict.Start(position);
    return verdict.Run(std::numeric_limits<size_t>::max());
}

struct VerdictCase {
    const char* name;
    std::vector<std::vector<std::string>> board;
    int moves;
    Verdict verdict;
    bool hasHint = false;
    std::optional<Swipe> hint;  // when the hint is known
};

void PrintTo(const VerdictCase& c, std::ostream* out) { *out << c.name; }

// The plan wins when replayed, and its first swipe leaves a board a new verdict wins.
void ExpectThePlanLeadsOnToAWin(const VerdictCase& c) {
    SCOPED_TRACE(c.name);
    const FilledBoard board = BoardFromRows(c.board, c.moves);
    const BoardModel start = SettledStart(board);
    BoardVerdict verdict;
    ASSERT_EQ(RunToEnd(verdict, start), Verdict::Winnable);
    ASSERT_FALSE(verdict.Plan().empty());

    BoardModel replay = start;
    for (const Swipe& s : verdict.Plan()) replay.Play(s.at, s.direction);
    EXPECT_EQ(replay.GetOutcome(), Outcome::Won);

    BoardModel after = start;
    const Swipe first = verdict.Plan().front();
    after.Play(first.at, first.direction);
    if (after.GetOutcome() == Outcome::Won) return;
    BoardVerdict next;
    ASSERT_STREQ(VerdictName(RunToEnd(next, after)), VerdictName(Verdict::Winnable));
    for (const Swipe& s : next.Plan()) after.Play(s.at, s.direction);
    EXPECT_EQ(after.GetOutcome(), Outcome::Won);
}

const VerdictCase VERDICT_CASES[] = {
    // Only the red car's move to the right opens the middle lane up to the front line.
    {"OneMoveWins", {{"G1 . G2", "B1 . B2", "R1 R2 x", "B3 A G3"}}, 5, Verdict::Winnable, true, Swipe{{1, 2}, RIGHT}},
    {"NothingCanMove", {{"G1 B1 #", "B2 G2 R1", "G3 A B3"}}, 8, Verdict::NoWayLeft, false, std::nullopt},
    // Both blue cars ahead of the ambulance must go right; one move is not enough.
    {"CarsMoveButTooFewMoves", {{"G1 B2 .", "G3 B1 .", "G2 A B4"}}, 1, Verdict::NoWayLeft, false, std::nullopt},
    {"TwoMovesClearTheColumn", {{"G1 B2 .", "G3 B1 .", "G2 A B4"}}, 5, Verdict::Winnable, true, std::nullopt},
    {"NoMoveLeft", {{"G1 B2 .", "G3 B1 .", "G2 A B4"}}, 0, Verdict::NoWayLeft, false, std::nullopt},
    // The first lot opens in one move; the second lot's two rows ahead of its back row are full
    // and nothing there can move, wherever the ambulance crosses over.
    {"TheSecondLotIsBlocked", {{"G1 B1 .", "R1 A R2"}, {"G2 B2 Y2", "R3 Y3 B3", "# # #"}}, 6, Verdict::NoWayLeft, false, std::nullopt},
    // The same first lot; the second opens with a move of its own.
    {"TheSecondLotOpensWithOneMoreMove", {{"G1 B1 .", "R1 A R2"}, {"G2 B2 .", "R3 . B3", "# # #"}}, 2, Verdict::Winnable, true,
     Swipe{{1, 0}, RIGHT}},
    {"TheSecondLotNeedsAMoveThatIsNotLeft", {{"G1 B1 .", "R1 A R2"}, {"G2 B2 .", "R3 . B3", "# # #"}}, 1, Verdict::NoWayLeft, false, std::nullopt},
    // Only the red car on the cone cart's chain opens the lane: winnable, but no hint sends a car
    // along a patrol.
    {"OnlyAPatrolSlotsCarWins", {{"G1 PR1 .", "B1 A B2"}}, 5, Verdict::Winnable, false, std::nullopt},
};

class VerdictOf : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictOf, TheBoardIsKnown) {
    const VerdictCase& c = GetParam();
    const FilledBoard board = BoardFromRows(c.board, c.moves);
    BoardVerdict verdict;
    EXPECT_STREQ(VerdictName(RunToEnd(verdict, SettledStart(board))), VerdictName(c.verdict));
    EXPECT_EQ(verdict.HasHint(), c.hasHint);
    if (c.hint) {
        ASSERT_TRUE(verdict.HasHint());
        EXPECT_EQ(verdict.Hint(), *c.hint);
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, VerdictOf, ::testing::ValuesIn(VERDICT_CASES),
                         [](const ::testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

// On every winnable board: the plan wins when replayed, and its first swipe (the hint, when
// there is one) leaves a board that a new verdict finds winnable again, or won.
TEST(BoardVerdict, ThePlanWinsAndItsFirstSwipeLeadsOnToAWin) {
    for (const VerdictCase& c : VERDICT_CASES) {
        if (c.verdict == Verdict::Winnable) ExpectThePlanLeadsOnToAWin(c);
    }
}

// A board whose verdict takes some 1,600 units over two searches (its shortest plan takes five
// moves and it has four: the narrow beam misses, the whole search proves that nothing wins), run
// in slices of a few units as a frame lends them: no slice does more than it was lent, and the
// verdict is the one of a single call.
TEST(BoardVerdict, ASliceNeverDoesMoreThanItIsLent) {
    const FilledBoard board = BoardFromRows({{"R1 B1 G1 Y1", "B2 G2 . R3", "G3 R1 Y1 .", "Y3 B2 A Y2"}}, 4);
    const BoardModel start = SettledStart(board);
    BoardVerdict whole;
    const Verdict expected = RunToEnd(whole, start);
    ASSERT_TRUE(whole.Done());
    ASSERT_GT(whole.Work(), 1000u) << "the board is meant to take many slices";
    for (const size_t budget : {size_t{1}, size_t{7}, size_t{64}}) {
        SCOPED_TRACE("slices of " + std::to_string(budget));
        BoardVerdict sliced;
        sliced.Start(start);
        size_t slices = 0;
        while (!sliced.Done()) {
            const size_t before = sliced.Work();
            sliced.Run(budget);
            ASSERT_LE(sliced.Work() - before, budget);
            ASSERT_LT(++slices, 10 * whole.Work() + 10) << "the verdict stopped getting on";
        }
        EXPECT_STREQ(VerdictName(sliced.Get()), VerdictName(expected));
        EXPECT_EQ(sliced.Work(), whole.Work());
        EXPECT_EQ(sliced.Plan(), whole.Plan());
    }
}

// Two positions of one key: the exact set tells them apart by their cells (a proof must not drop
// a position it never met); the keyed set takes the second for the first. Both still know a
// position they hold once the table has grown many times over.
TEST(PositionSet, OnlyTheExactSetTellsPositionsOfOneKeyApart) {
    const uint8_t first[4] = {0, 1, 2, 3};
    const uint8_t second[4] = {0, 3, 2, 1};
    for (const uint64_t key : {uint64_t{0}, uint64_t{42}, ~uint64_t{0}}) {
        for (const bool exact : {true, false}) {
            SCOPED_TRACE(std::string(exact ? "exact" : "keyed") + ", key " + std::to_string(key));
            PositionSet set;
            set.Reset(exact, sizeof first, false);
            EXPECT_TRUE(set.Insert(key, first));
            EXPECT_EQ(set.Insert(key, second), exact);
            EXPECT_FALSE(set.Insert(key, first));
            uint8_t other[4] = {};
            for (uint32_t i = 1; i <= 5000; ++i) {
                for (int b = 0; b < 4; ++b) other[b] = static_cast<uint8_t>(i >> (8 * b));
                set.Insert(key + i, other);
            }
            EXPECT_FALSE(set.Insert(key, first));
            EXPECT_FALSE(set.Insert(key, second));
            EXPECT_EQ(set.Size(), exact ? 5002u : 5001u);
        }
    }
}

}  // namespace
}  // namespace LevelCheck
