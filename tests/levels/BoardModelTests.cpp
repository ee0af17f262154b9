// The board model's rules on small boards written as rows of cell codes: whole swipes played one
// after another and what they leave behind (cars, the ambulance, the area, the moves, the
// outcome), and the swipes the model refuses.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "board/BoardModel.h"
#include "tools/levelcheck/BoardText.h"
#include "tools/levelcheck/FilledBoard.h"
#include "tools/levelcheck/PlanSearch.h"

namespace LevelCheck {
namespace {

using namespace GAME::Board;

// Two tables of small boards drive two parameterised tests over the same model. The first plays
// whole swipes with Play and compares the end state with the expected one. The second prepares a
// board, tries one more swipe with Swipe, and expects a refusal that leaves rows and move count as
// they were. Both build their boards through BoardFromRows and read them back through AreaRows, so
// expectations are written as text. Coordinates are column then row, with row 0 at the top, which
// is why UP is a step of -1.
const Coords UP{0, -1}, DOWN{0, 1}, LEFT{-1, 0}, RIGHT{1, 0};

// Turns the result into a word so that a failed comparison reads "won" against "lost" instead of
// bare numbers. The switch has no default, so a compiler that checks enum switches can point out a
// value added later.
const char* OutcomeText(Outcome outcome) {
    switch (outcome) {
        case Outcome::Undecided: return "undecided";
        case Outcome::Won: return "won";
        case Outcome::Lost: return "lost";
    }
    return "?";
}

struct PlayCase {
    const char* name;
    // Areas in the order they are driven through, each a list of rows from the top down. Cells are
    // split by spaces: R1 and B1 differ in colour, R1 and R2 in level, and A is the ambulance.
    std::vector<std::vector<std::string>> board;
    int moves;
    // Positions count within the area in play when the swipe is made, so the same {0, 0} can mean
    // a car of the first area and then one of the second. Give at least one swipe, as the expected
    // last outcome comes from it.
    std::vector<Swipe> swipes;
    SwipeOutcome last;               // what the last swipe did
    // A slot written x at the start reads "." here if nothing stands on it.
    std::vector<std::string> after;  // the area in play then
    // Counted from 0; it becomes 1 once the ambulance has crossed into the second area.
    int area;
    Outcome outcome;
    // A move, merge or vanish costs one, a bump costs none: from 5 moves, a vanish leaves 4 and a
    // bump leaves 5.
    int movesLeft;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlayCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const PlayCase& c, std::ostream* out) { *out << c.name; }

class PlayedSwipes : public ::testing::TestWithParam<PlayCase> {};

// In ItWinsOnTheSecondAreasFrontLine the first swipe sends R1 down and the ambulance crosses to
// area 1. The second sends G1 down there, the ambulance reaches row 0 and wins, and 5 moves have
// become 3.
TEST_P(PlayedSwipes, LeaveTheBoardAsTheRulesSay) {
    const PlayCase& c = GetParam();
    const FilledBoard board = BoardFromRows(c.board, c.moves);
    BoardModel position = board.Start();
    SwipeOutcome outcome = SwipeOutcome::Refused;
    // Play carries a swipe through to its end, the ambulance's drive included, so the next one
    // starts from a settled board. Only the last outcome is kept.
    for (const Swipe& swipe : c.swipes) outcome = position.Play(swipe.at, swipe.direction);
    // STREQ compares the text; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(OutcomeName(outcome), OutcomeName(c.last));
    EXPECT_EQ(AreaRows(position), c.after);
    EXPECT_EQ(position.AreaIndex(), c.area);
    EXPECT_STREQ(OutcomeText(position.GetOutcome()), OutcomeText(c.outcome));
    EXPECT_EQ(position.MovesLeft(), c.movesLeft);
}

// The ambulance at (1, 2) is boxed in unless a case opens its way.
const PlayCase PLAY_CASES[] = {
    {"MoveIntoAnEmptySlot", {{"R1 . x", "B1 B2 G1", "G1 A G2"}}, 5, {{{0, 0}, RIGHT}}, SwipeOutcome::Move,
     {". R1 .", "B1 B2 G1", "G1 A G2"}, 0, Outcome::Undecided, 4},
    {"EqualCarsMergeWhereTheSwipePoints", {{"R1 R1 x", "B1 B2 G1", "G1 A G2"}}, 5, {{{0, 0}, RIGHT}},
     SwipeOutcome::Merge, {". R2 .", "B1 B2 G1", "G1 A G2"}, 0, Outcome::Undecided, 4},
    // The merge frees the swiped car's slot: the ambulance drives into it.
    {"LevelThreeCarsMergeIntoLevelFour", {{"x R3 x", "B1 R3 G1", "G1 A G2"}}, 5, {{{1, 1}, UP}}, SwipeOutcome::Merge,
     {". R4 .", "B1 A G1", "G1 . G2"}, 0, Outcome::Undecided, 4},
    {"TwoEqualTopLevelCarsVanish", {{"R4 R4 x", "B1 B2 G1", "G1 A G2"}}, 5, {{{1, 0}, LEFT}}, SwipeOutcome::Vanish,
     {". . .", "B1 B2 G1", "G1 A G2"}, 0, Outcome::Undecided, 4},
    {"ADifferentColourBumpsAndSpendsNothing", {{"R1 B1 x", "B1 B2 G1", "G1 A G2"}}, 5, {{{0, 0}, RIGHT}},
     SwipeOutcome::Bump, {"R1 B1 .", "B1 B2 G1", "G1 A G2"}, 0, Outcome::Undecided, 5},
    {"ADifferentLevelBumps", {{"R1 R2 x", "B1 B2 G1", "G1 A G2"}}, 5, {{{0, 0}, RIGHT}}, SwipeOutcome::Bump,
     {"R1 R2 .", "B1 B2 G1", "G1 A G2"}, 0, Outcome::Undecided, 5},
    {"TheLastMoveWithTheAmbulanceBlockedLoses", {{"R1 . x", "B1 B2 G1", "G1 A G2"}}, 1, {{{0, 0}, RIGHT}},
     SwipeOutcome::Move, {". R1 .", "B1 B2 G1", "G1 A G2"}, 0, Outcome::Lost, 0},

    // The ambulance's drive after an action.
    {"ItDrivesRowAfterRowUntilTheFrontLine", {{"G1 . G2", "B1 . B2", "R1 R2 x", "x A x"}}, 5, {{{1, 2}, RIGHT}},
     SwipeOutcome::Move, {"G1 A G2", "B1 . B2", "R1 . R2", ". . ."}, 0, Outcome::Won, 4},
    {"StraightOnBeatsTheLanes", {{"x . x", "R1 . x", ". A ."}}, 5, {{{0, 1}, UP}}, SwipeOutcome::Move,
     {"R1 A .", ". . .", ". . ."}, 0, Outcome::Won, 4},
    {"TheLeftLaneBeatsTheRight", {{". B1 . .", ". A . R1"}}, 5, {{{3, 1}, UP}}, SwipeOutcome::Move,
     {"A B1 . R1", ". . . ."}, 0, Outcome::Won, 4},
    {"TheRightLaneWhenTheLeftIsTaken", {{"G1 B1 . .", ". A . R1"}}, 5, {{{3, 1}, UP}}, SwipeOutcome::Move,
     {"G1 B1 A R1", ". . . ."}, 0, Outcome::Won, 4},
    {"ALaneNeedsBothItsSlotsFree", {{"G1 B1 G2", ". A .", "R1 . ."}}, 5, {{{0, 2}, RIGHT}}, SwipeOutcome::Move,
     {"G1 B1 G2", ". A .", ". R1 ."}, 0, Outcome::Undecided, 4},
    {"ANoEntrySlotDoesNotBlockTheAmbulance", {{"x # x", "R1 A x"}}, 5, {{{0, 1}, UP}}, SwipeOutcome::Move,
     {"R1 A .", ". . ."}, 0, Outcome::Won, 4},
    {"ABumpDoesNotStartTheDrive", {{"x . x", "R1 A B1"}}, 5, {{{0, 1}, RIGHT}}, SwipeOutcome::Bump,
     {". . .", "R1 A B1"}, 0, Outcome::Undecided, 5},
    // The ambulance looks once both slots of a vanishing pair are free, whichever car was swiped.
    {"AVanishedNeighbourClearsTheLane", {{"G1 . G1", "R4 R4 G2", "G2 A G3"}}, 5, {{{0, 1}, RIGHT}},
     SwipeOutcome::Vanish, {"G1 A G1", ". . G2", "G2 . G3"}, 0, Outcome::Won, 4},
    {"ALastMoveThatOpensTheLaneIsNotLost", {{"G1 . G1", "R4 R4 G2", "G2 A G3"}}, 1, {{{0, 1}, RIGHT}},
     SwipeOutcome::Vanish, {"G1 A G1", ". . G2", "G2 . G3"}, 0, Outcome::Won, 0},
    {"TheOtherCarOfThePairSwipedBack", {{"G1 . G1", "R4 R4 G2", "G2 A G3"}}, 5, {{{1, 1}, LEFT}},
     SwipeOutcome::Vanish, {"G1 A G1", ". . G2", "G2 . G3"}, 0, Outcome::Won, 4},

    // The player's own moves of the ambulance.
    {"TheAmbulanceMovesAndLooksFromThere", {{"B1 R1 .", "B2 A ."}}, 5, {{{1, 1}, RIGHT}}, SwipeOutcome::Move,
     {"B1 R1 A", "B2 . ."}, 0, Outcome::Won, 4},
    {"TheAmbulanceBumpsIntoACar", {{"B1 R1 .", "B2 A ."}}, 5, {{{1, 1}, UP}}, SwipeOutcome::Bump,
     {"B1 R1 .", "B2 A ."}, 0, Outcome::Undecided, 5},
    {"MovedOntoRowZeroItDoesNotWin", {{"x . x", "B1 A x"}}, 5, {{{1, 1}, UP}}, SwipeOutcome::Move,
     {". A .", "B1 . ."}, 0, Outcome::Undecided, 4},
    {"MovedBackOffRowZeroItDrivesThere", {{"x . x", "B1 A x"}}, 5, {{{1, 1}, UP}, {{1, 0}, DOWN}}, SwipeOutcome::Move,
     {". A .", "B1 . ."}, 0, Outcome::Won, 3},
    {"OnRowZeroWithNoMoveLeftItLoses", {{"x . x", "B1 A x"}}, 1, {{{1, 1}, UP}}, SwipeOutcome::Move,
     {". A .", "B1 . ."}, 0, Outcome::Lost, 0},

    // Two areas.
    {"TheFrontLineLeadsToTheSecondAreasBackRow", {{"R1 . x", "x A x"}, {"G1 . .", ". . ."}}, 5, {{{0, 0}, DOWN}},
     SwipeOutcome::Move, {"G1 . .", ". A ."}, 1, Outcome::Undecided, 4},
    {"ItWinsOnTheSecondAreasFrontLine", {{"R1 . x", "x A x"}, {"G1 . .", ". . ."}}, 5,
     {{{0, 0}, DOWN}, {{0, 0}, DOWN}}, SwipeOutcome::Move, {". A .", "G1 . ."}, 1, Outcome::Won, 3},
};

// The case name becomes the end of the test name, so names must be unique within the table and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Swipes, PlayedSwipes, ::testing::ValuesIn(PLAY_CASES),
                         [](const ::testing::TestParamInfo<PlayCase>& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    std::vector<std::string> rows;
    int moves;
    std::vector<Swipe> played;    // whole swipes first
    // These hold their slots, unlike the swipes in played, which are over before the tested one.
    std::vector<Swipe> inFlight;  // then swipes whose actions have not ended
    std::vector<Coords> locked;   // slots (and their cars) a tutorial holds
    Swipe swipe;
    Refusal refusal;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class RefusedSwipe : public ::testing::TestWithParam<RefusalCase> {};

// The order of the preparation matters: finished swipes, then swipes left under way, then locks,
// and only then the snapshot that the tested swipe is measured against.
TEST_P(RefusedSwipe, ChangesNothing) {
    const RefusalCase& c = GetParam();
    // The extra braces make the single list of rows a board of one area.
    const FilledBoard board = BoardFromRows({c.rows}, c.moves);
    BoardModel position = board.Start();
    for (const Swipe& swipe : c.played) position.Play(swipe.at, swipe.direction);
    // Swipe starts the action without finishing it, which is what keeps the slots held. The
    // assertion stops the case if the action did not start, since a later refusal would then prove
    // nothing about held slots.
    for (const Swipe& swipe : c.inFlight) ASSERT_TRUE(position.Swipe(swipe.at, swipe.direction).SpendsMove());
    for (const Coords& slot : c.locked) position.Lock(slot);
    // Taken after the preparation, because played and in-flight swipes have already changed the
    // board and spent moves.
    const std::vector<std::string> before = AreaRows(position);
    const int movesBefore = position.MovesLeft();
    const SwipeResult result = position.Swipe(c.swipe.at, c.swipe.direction);
    EXPECT_STREQ(OutcomeName(result.outcome), OutcomeName(SwipeOutcome::Refused));
    // The reason is checked as well, so a swipe refused on other grounds than the case is about
    // still fails. The numbers shown are the values of the Refusal enum.
    EXPECT_EQ(static_cast<int>(result.refusal), static_cast<int>(c.refusal));
    EXPECT_EQ(AreaRows(position), before);
    EXPECT_EQ(position.MovesLeft(), movesBefore);
}

// R1 at (0, 0) has a free slot to its right, so with a move left RIGHT is a legal swipe; a refusal
// of it comes from what the case adds. It must stay above the table, whose entries copy it during
// initialisation in file order.
const std::vector<std::string> OPEN_BOARD = {"R1 . x", "B1 B2 G1", "G1 A G2"};

// AWonLevel first plays a winning swipe with 4 moves to spare, so the refusal cannot come from a
// lack of moves. ACarInAMove swipes the slot the car set out from, which stays held until the
// action ends.
const RefusalCase REFUSAL_CASES[] = {
    {"OffTheEdge", OPEN_BOARD, 5, {}, {}, {}, {{0, 0}, LEFT}, Refusal::OffBoard},
    {"AnEmptySlot", OPEN_BOARD, 5, {}, {}, {}, {{1, 0}, LEFT}, Refusal::NoCar},
    {"NoMoveLeft", OPEN_BOARD, 0, {}, {}, {}, {{0, 0}, RIGHT}, Refusal::NoMoves},
    {"ANoEntrySlotTakesNoCar", {"R1 # x", "B1 B2 G1", "G1 A G2"}, 5, {}, {}, {}, {{0, 0}, RIGHT}, Refusal::Barred},
    {"AWonLevel", {"x . x", "R1 . x", ". A ."}, 5, {{{0, 1}, UP}}, {}, {}, {{0, 0}, RIGHT}, Refusal::Decided},
    // The first car is still on its way into the slot: the second may not follow it there.
    {"ASlotAMoveIsHeadingFor", {"R1 . B1", "B1 B2 G1", "G1 A G2"}, 5, {}, {{{0, 0}, RIGHT}}, {}, {{2, 0}, LEFT},
     Refusal::Held},
    {"ACarInAMove", {"R1 . x", "B1 B2 G1", "G1 A G2"}, 5, {}, {{{0, 0}, RIGHT}}, {}, {{0, 0}, DOWN}, Refusal::Held},
    {"ATutorialsLockedCar", OPEN_BOARD, 5, {}, {}, {{0, 0}}, {{0, 0}, RIGHT}, Refusal::Held},
    {"ALockedSlotToMoveInto", OPEN_BOARD, 5, {}, {}, {{1, 0}}, {{0, 0}, RIGHT}, Refusal::Held},
};

INSTANTIATE_TEST_SUITE_P(Swipes, RefusedSwipe, ::testing::ValuesIn(REFUSAL_CASES),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace LevelCheck
