// A swipe resolved into one action: the five outcomes in table order, the busy flags, the moves
// spent and the operation handed to the swiped car. The cars here only record what they are
// asked; the real cars' animations have tests of their own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/CarSlotsBrain.h"
#include "board/LevelSenario.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Text.h"
#include "support/StandInCars.h"
#include "support/TestSupport.h"
#include "ui/UIBrain.h"

using namespace GAME::Scripts;

namespace {

using RecordingCar = TestSupport::StandInCar;

// How a test car is set up before the swipe. With two values, as in {R, L2}, the car is idle; a
// third value of true makes it busy from the start.
struct CarKind {
    Enum_CarColor color;
    Enum_CarType type;
    bool busy = false;
};

// Builds a small grid by hand on top of the booted game and makes it the area in play, so a swipe
// is resolved by the real level while the cars only record the calls. The pointers belong to the
// running scene and go stale when the world quits.
class CarActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.Boot();
        world.App().Step(2);
        senario = LevelSenario::Instance();
        ASSERT_TRUE(senario);
        // A 2 x 2 area of our own: the swiped car at (0, 1), its neighbours at (1, 1) and (0, 0).
        Engine::Object* areaObject = world.App().GetScene().CreateObject("Area");
        area = areaObject->AddComponent<CarSlotsBrain>();
        area->rowCount = area->columnCount = 2;
        // The grid is stored by row and then by column. The rows must exist before the loop
        // appends to them, and x runs innermost so that a slot's place in its row equals its x
        // coordinate.
        area->carSlots.resize(2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                auto* slot = world.App().GetScene().CreateObject("Slot", areaObject)->AddComponent<CarSlot>();
                slot->myCoords = {x, y};
                area->carSlots[static_cast<size_t>(y)].emplace_back(slot);
                area->allSlots.emplace_back(slot);
            }
        // From here the level resolves swipes on this grid. Five moves are enough for an action,
        // and a spent one shows as 4.
        senario->firstArea = Engine::Ref<CarSlotsBrain>(area);
        senario->isSecondArea = false;
        senario->SetCurrentMoveCount(5);
    }
    // Looks in whatever `area` points at when it is called, so a test that repoints `area` also
    // redirects Place to the other grid.
    CarSlot* Slot(int x, int y) { return area->SlotAt({x, y}); }
    // Links car and slot in both directions, because the swiped car leads to its slot while a
    // neighbour is found through its slot. The slot should be empty, since its former car would
    // keep pointing at it.
    RecordingCar* Place(int x, int y, const CarKind& kind) {
        auto* car = world.App().GetScene().CreateObject("Car", &Slot(x, y)->GetObject())->AddComponent<RecordingCar>();
        car->carColor = kind.color;
        car->carType = kind.type;
        car->isBusy = kind.busy;
        car->mySlot = Engine::Ref<CarSlot>(Slot(x, y));
        Slot(x, y)->myCar = Engine::Ref<ICar>(car);
        return car;
    }

    TestSupport::GameWorld world;
    LevelSenario* senario = nullptr;
    CarSlotsBrain* area = nullptr;
};

constexpr auto R = Enum_CarColor::Red;
constexpr auto B = Enum_CarColor::Blue;
constexpr auto L2 = Enum_CarType::Level2;
constexpr auto L3 = Enum_CarType::Level3;
constexpr auto L4 = Enum_CarType::Level4;

// Each row of the table runs on a new level with the swiped car at (0, 1) and the target slot at
// (1, 1), then checks the call, the moves, the label and the busy flags together.
TEST_F(CarActionTest, EachSwipeTakesTheFirstOutcomeThatHolds) {
    struct Case {
        const char* name;
        CarKind swiped;
        bool neighbourPresent;
        CarKind neighbour;
        // The slot's flag is set apart from its car's flag. One row has only a busy car and
        // another only a busy slot, so either one alone must stop the swipe.
        bool neighbourSlotBusy;
        bool neighbourSlotTakesCars;
        const char* expectedCall;  // "" for none
        // Is 1 for vanish, move and merge, and 0 for a bump or a refusal. The checks below also
        // use it to tell whether busy flags must have been raised.
        int movesSpent;
    };
    // The first row also satisfies the merge rule, as both cars are red and of the same level.
    // Expecting DestroyCars there pins that the top-level pair is tested before the merge.
    const Case cases[] = {
        {"two top-level cars vanish", {R, L4}, true, {R, L4}, false, true, "DestroyCars", 1},
        {"into an empty slot", {R, L2}, false, {}, false, true, "StartMove", 1},
        {"equal cars merge", {B, L2}, true, {B, L2}, false, true, "StartMerge", 1},
        {"same colour, other level: bump", {R, L2}, true, {R, L3}, false, true, "StartHitOtherCar", 0},
        {"same level, other colour: bump", {R, L2}, true, {B, L2}, false, true, "StartHitOtherCar", 0},
        {"busy neighbour car", {R, L2}, true, {R, L2, true}, false, true, "", 0},
        {"busy neighbour slot", {R, L2}, false, {}, true, true, "", 0},
        {"busy swiped car", {R, L2, true}, false, {}, false, true, "", 0},
        {"busy top-level pair", {R, L4}, true, {R, L4, true}, false, true, "", 0},
        {"an empty slot that takes no car", {R, L2}, false, {}, false, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so even the first case discards a level. Cars
        // and slots must be fetched after this point, as those of the former level are gone.
        world.Quit();  // a fresh level for each case
        SetUp();
        RecordingCar* swiped = Place(0, 1, c.swiped);
        RecordingCar* neighbour = c.neighbourPresent ? Place(1, 1, c.neighbour) : nullptr;
        Slot(1, 1)->isBusy = c.neighbourSlotBusy;
        Slot(1, 1)->canMoveCar = c.neighbourSlotTakesCars;
        // Read before the swipe, because a row may start with a busy neighbour and the check at
        // the end is that the flag did not change.
        const bool neighbourWasBusy = neighbour && neighbour->isBusy;
        // Comes after the cars and flags are placed by hand and before the swipe, so the board is
        // laid out with the case's final setup.
        senario->Live().LayOut();

        senario->CheckCarAction(swiped, {1, 0});

        // An empty name must become an empty list. A list holding one empty string would never
        // match a car that was asked nothing.
        const std::vector<std::string> expected =
            std::string(c.expectedCall).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expectedCall};
        EXPECT_EQ(swiped->calls, expected);
        EXPECT_EQ(senario->CurrentMoveCount(), 5 - c.movesSpent);
        EXPECT_EQ(Quillmoor::Core::UI::UIBrain::Instance()->moveCountText->text,
                  "MOVES\n" + std::to_string(5 - c.movesSpent));
        // A bump counts as not started here: the car gets its call, but resolving the swipe raises
        // no flag. The real car does that itself when it begins the bump.
        const bool started = c.movesSpent == 1;
        if (started) {
            // The swiped car and both slots are busy; the neighbour's car is the car's business.
            EXPECT_TRUE(swiped->isBusy);
            EXPECT_TRUE(Slot(0, 1)->isBusy);
            EXPECT_TRUE(Slot(1, 1)->isBusy);
        } else if (!c.swiped.busy) {
            // Skipped for a car that was busy beforehand, whose flag the test set itself. The
            // target slot must keep the flag its row gave it, which is true in the busy slot row.
            EXPECT_FALSE(swiped->isBusy);
            EXPECT_FALSE(Slot(0, 1)->isBusy);
            EXPECT_EQ(Slot(1, 1)->isBusy, c.neighbourSlotBusy);
        }
        if (neighbour) {
            EXPECT_EQ(neighbour->isBusy, neighbourWasBusy);
        }
    }
}

// The car stands at (0, 1) in a grid of two rows and two columns, so a step left gives (-1, 1) and
// a step back gives (0, 2), both outside.
TEST_F(CarActionTest, OffTheBoardNoMovesOrADecidedLevelDoNothing) {
    RecordingCar* swiped = Place(0, 1, {R, L2});
    senario->Live().LayOut();
    {
        Engine::Log::Capture capture;
        senario->CheckCarAction(swiped, {-1, 0});
        senario->CheckCarAction(swiped, {0, 1});
        EXPECT_EQ(capture.Messages(Engine::LogLevel::Warning),
                  (std::vector<std::string>{"Target coords is not valid. (-1, 1)", "Target coords is not valid. (0, 2)"}));
    }
    // The two setups build on each other. The first leaves the count at 0, which the second needs
    // for CheckMoveCount to decide the level. Restoring 5 moves then leaves the decision as the
    // one thing that can stop the swipe.
    for (int setup = 0; setup < 2; ++setup) {
        Engine::Log::Capture capture;
        if (setup == 0) senario->SetCurrentMoveCount(0);
        if (setup == 1) {
            // Lost for want of moves, then moves given back: the level stays decided.
            senario->CheckMoveCount();
            senario->SetCurrentMoveCount(5);
        }
        senario->CheckCarAction(swiped, {-1, 0});  // even off the board: nothing, not even a warning
        senario->CheckCarAction(swiped, {1, 0});
        // Silence shows the order of the checks: an empty count or a decided level ends the call
        // before the target coordinates are looked at.
        EXPECT_TRUE(capture.Entries().empty());
    }
    EXPECT_TRUE(swiped->calls.empty());
    EXPECT_FALSE(Slot(1, 1)->isBusy);
}

// Only the area in play takes swipes: a car of the other area does nothing, whose coordinates
// would otherwise name a slot of the area in play.
TEST_F(CarActionTest, TheSwipeResolvesInTheSecondAreaOnceTheAmbulanceIsThere) {
    // A second area of the same shape beside the first.
    CarSlotsBrain* first = area;
    Engine::Object* secondObject = world.App().GetScene().CreateObject("Second area");
    CarSlotsBrain* second = secondObject->AddComponent<CarSlotsBrain>();
    second->rowCount = second->columnCount = 2;
    second->carSlots.resize(2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            auto* slot = world.App().GetScene().CreateObject("Slot", secondObject)->AddComponent<CarSlot>();
            slot->myCoords = {x, y};
            second->carSlots[static_cast<size_t>(y)].emplace_back(slot);
        }
    // Slot and Place now work on the second grid, so the next car is put there.
    area = second;
    senario->firstArea = Engine::Ref<CarSlotsBrain>(first);
    senario->secondArea = Engine::Ref<CarSlotsBrain>(second);
    senario->isSecondArea = true;
    EXPECT_EQ(senario->CurrentArea(), second);
    RecordingCar* swiped = Place(0, 1, {R, L2});  // in the second area
    senario->Live().LayOut();
    senario->CheckCarAction(swiped, {1, 0});
    EXPECT_EQ(swiped->calls, std::vector<std::string>{"StartMove"});
    EXPECT_TRUE(second->SlotAt({1, 1})->isBusy);
    EXPECT_FALSE(first->SlotAt({1, 1})->isBusy);

    // The second area's slot (1, 0) is empty and free and 4 moves remain, so resolving this car by
    // its coordinates alone would start a move there. Its area has to be what refuses it.
    area = first;
    RecordingCar* leftBehind = Place(0, 0, {R, L2});
    senario->CheckCarAction(leftBehind, {1, 0});
    EXPECT_TRUE(leftBehind->calls.empty());
    EXPECT_FALSE(second->SlotAt({1, 0})->isBusy);
    EXPECT_EQ(senario->CurrentMoveCount(), 4);

    // The mirror case: the first area is in play again and the swiped car stands in the second.
    // The count stays at the 4 left by the one accepted swipe.
    area = second;
    RecordingCar* ahead = Place(0, 0, {R, L2});
    senario->isSecondArea = false;
    senario->CheckCarAction(ahead, {1, 0});
    EXPECT_TRUE(ahead->calls.empty());
    EXPECT_FALSE(first->SlotAt({1, 0})->isBusy);
    EXPECT_EQ(senario->CurrentMoveCount(), 4);
}

// The first call has moves left and must change nothing. The next two find none, and the second of
// them must not report another failure.
TEST_F(CarActionTest, CheckMoveCountFailsOnceWhenNoMoveIsLeft) {
    senario->CheckMoveCount();
    EXPECT_FALSE(senario->isLevelCompleted);
    senario->SetCurrentMoveCount(0);
    senario->CheckMoveCount();
    senario->CheckMoveCount();
    // The flag is raised for a lost level too, so it marks a decided level and not a won one.
    EXPECT_TRUE(senario->isLevelCompleted);
    world.App().Step();
    size_t fails = 0;
    // Sums the fail events of the whole run, which began with this test's own boot.
    for (const auto& event : world.App().GetAnalytics().Events())
        fails += event.status == Engine::ProgressionStatus::Fail ? 1 : 0;
    EXPECT_EQ(fails, 1u);
}

}  // namespace
