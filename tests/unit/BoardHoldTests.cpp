// The board model's holds as the game's animations drive them step by step: who holds a slot and
// why, when it is freed, and when the ambulance may look for its way.
#include <gtest/gtest.h>

#include "board/BoardModel.h"

namespace GAME::Board {
namespace {

constexpr Cell R1 = CarCell(0, 1);
constexpr Cell R4 = CarCell(0, 4);
constexpr Cell B1 = CarCell(1, 1);
constexpr Coords RIGHT{1, 0};
constexpr Coords UP{0, -1};

// A 3 x 3 area, the ambulance in the middle of the back row at (1, 2).
struct Board3x3 {
    BoardShape shape;
    BoardModel model;

    explicit Board3x3(std::initializer_list<std::pair<Coords, Cell>> cars, int moves = 5) {
        shape.areas[0].columns = shape.areas[0].rows = 3;
        for (const auto& [at, cell] : cars) shape.areas[0].cells[static_cast<size_t>(shape.areas[0].Index(at))] = cell;
        shape.areas[0].cells[static_cast<size_t>(shape.areas[0].Index({1, 2}))] = AMBULANCE;
        model = BoardModel(shape, {1, 2}, moves);
    }
};

TEST(BoardHolds, ALockNeverTouchesWhatAnActionHoldsAndAnUnlockFreesOnlyLocks) {
    Board3x3 board({{{0, 0}, R1}});
    BoardModel& m = board.model;
    ASSERT_EQ(m.Swipe({0, 0}, RIGHT).outcome, SwipeOutcome::Move);
    m.Lock({0, 0});
    m.Lock({1, 0});
    m.Lock({2, 0});
    EXPECT_EQ(m.SlotHold({0, 0}), Hold::Action);
    EXPECT_EQ(m.CarHold({0, 0}), Hold::Action);
    EXPECT_EQ(m.SlotHold({1, 0}), Hold::Action);
    EXPECT_EQ(m.SlotHold({2, 0}), Hold::Lock) << "an idle slot is locked";
    m.Unlock({0, 0});
    m.Unlock({1, 0});
    EXPECT_EQ(m.SlotHold({0, 0}), Hold::Action) << "the action keeps its hold";
    m.EndMove({0, 0}, {1, 0});
    EXPECT_FALSE(m.Held({0, 0}));
    EXPECT_FALSE(m.Held({1, 0}));
    EXPECT_EQ(m.At({1, 0}), R1);
    m.Unlock({2, 0});
    EXPECT_FALSE(m.Held({2, 0}));
}

// The ambulance's step takes its own slot from a tutorial's lock; the slot is free when it leaves.
TEST(BoardHolds, TheAmbulancesStepEndsALockOnItsSlot) {
    Board3x3 board({});
    BoardModel& m = board.model;
    m.Lock({1, 2});
    ASSERT_EQ(m.CarHold({1, 2}), Hold::Lock);
    const SearchResult search = m.AskWay();
    ASSERT_EQ(search.search, Search::Found) << "a lock on the ambulance does not stop it";
    m.StartStep(search.way);
    EXPECT_EQ(m.SlotHold({1, 2}), Hold::Drive);
    EXPECT_EQ(m.SlotHold({1, 1}), Hold::Drive);
    const StepEnd end = m.EndStep();
    EXPECT_EQ(end.at, (Coords{1, 1}));
    EXPECT_FALSE(m.Held({1, 2}));
    EXPECT_EQ(m.At({1, 1}), AMBULANCE);
}

TEST(BoardHolds, AVanishingIsOverOnceBothSlotsAreFreeWhateverTakesTheFirstMeanwhile) {
    for (const bool reused : {false, true}) {
        SCOPED_TRACE(reused ? "the first slot taken by a move meanwhile" : "nothing in between");
        Board3x3 board({{{0, 0}, R4}, {{1, 0}, R4}, {{0, 1}, B1}});
        BoardModel& m = board.model;
        ASSERT_EQ(m.Swipe({0, 0}, RIGHT).outcome, SwipeOutcome::Vanish);
        EXPECT_FALSE(m.VanishHalf({0, 0}, {1, 0})) << "the second car is still there";
        EXPECT_EQ(m.At({0, 0}), EMPTY);
        if (reused) {
            ASSERT_EQ(m.Swipe({0, 1}, UP).outcome, SwipeOutcome::Move);
        }
        EXPECT_TRUE(m.VanishHalf({1, 0}, {0, 0}));
        EXPECT_EQ(m.At({1, 0}), EMPTY);
        EXPECT_EQ(m.SlotHold({0, 0}), reused ? Hold::Action : Hold::None);
    }
}

// While something else holds the ambulance it does not look; it looks once that ends.
TEST(BoardHolds, ASearchWaitsForTheHoldOnTheAmbulanceToEnd) {
    struct Case {
        const char* name;
        void (*hold)(BoardModel&);
        bool (*release)(BoardModel&);  // true when the model says a search waits
    };
    const Case cases[] = {
        {"its entry", [](BoardModel& m) { m.StartEntry(); }, [](BoardModel& m) { return m.EndEntry(); }},
        {"a bump into it",
         [](BoardModel& m) {
             ASSERT_EQ(m.Swipe({0, 2}, RIGHT).outcome, SwipeOutcome::Bump);
             m.StartBump({0, 2}, {1, 2});
         },
         [](BoardModel& m) {
             m.EndBump({0, 2}, {1, 2});
             return m.SearchPending();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board3x3 board({{{0, 2}, B1}});
        BoardModel& m = board.model;
        c.hold(m);
        EXPECT_EQ(m.AskWay().search, Search::Deferred);
        EXPECT_TRUE(c.release(m));
        EXPECT_EQ(m.AskWay().search, Search::Found);
        EXPECT_FALSE(m.SearchPending());
    }
}

TEST(BoardHolds, TheOutcomeIsSetOnce) {
    Board3x3 board({{{0, 1}, R1}}, 1);
    BoardModel& m = board.model;
    EXPECT_TRUE(m.Decide(Outcome::Won));
    EXPECT_FALSE(m.Decide(Outcome::Lost));
    m.ThrowCar({0, 1});
    EXPECT_EQ(m.GetOutcome(), Outcome::Won);
    EXPECT_EQ(m.Swipe({0, 1}, RIGHT).refusal, Refusal::Decided);
    EXPECT_EQ(m.MovesLeft(), 1);
}

}  // namespace
}  // namespace GAME::Board
