// Playing a board as a player does: swipes through the real input path (press, drag and
// release at screen points over the cars), then the grid, the moves and the coins; and patrol
// obstacles spawned from the board file.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "board/Car.h"
#include "board/LevelSenario.h"
#include "board/PatrolObstacle.h"
#include "core/GameBrain.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/services/Analytics.h"
#include "support/TestSupport.h"
#include "ui/UITemplate.h"
#include "upgrade/MoneyBrain.h"

namespace GAME::Scripts {
namespace {

using Json = nlohmann::json;

class PlayTest : public ::testing::Test {
protected:
    void Start(const std::vector<std::string>& rows, const Json& extra = Json::object(), int moves = 10) {
        Json area = {{"rows", rows}};
        area.merge_patch(extra);
        world.UseOneAreaLevel("Play", area,
                              {{"levelName", "Level_1"},
                               {"emergencyCarStartPoint", {1, static_cast<int>(rows.size()) - 1}},
                               {"yCoordsSafeAreaStart", 0},
                               {"maxMoveCount", moves}});
        Engine::Random::Seed(5);
        world.Boot();
        world.App().Step(2);
        world.App().StepSeconds(1.6);  // the ambulance's entry drive
    }
    CarSlot* Slot(int x, int y) { return LevelSenario::Instance()->CurrentArea()->SlotAt({x, y}); }
    ICar* CarAt(int x, int y) { return Slot(x, y)->myCar.Get(); }
    // A finger on the car at (x, y), dragged 60 px across the screen, then lifted.
    void SwipeCar(int x, int y, Engine::Vec2 drag) { TestSupport::SwipeOnScreen(world.App(), CarAt(x, y)->GetObject(), drag); }
    bool Settle() {
        return world.App().StepUntil([&] {
            for (auto* slot : world.App().GetScene().FindObjectsOfType<CarSlot>())
                if (slot->isBusy) return false;
            return true;
        }, 240);
    }

    TestSupport::GameWorld world;
};

TEST_F(PlayTest, SwipesMergeAndMoveCarsAndPayForTheMerge) {
    // The ambulance is boxed in, so it stays out of the swipes' way.
    Start({"R1 R1 x", "x  B2 x", "G1 A  G1"});
    auto* money = Quillmoor::Core::Money::MoneyBrain::Instance();
    const float before = money->CurrentMoney();
    ICar* right = CarAt(1, 0);
    SwipeCar(0, 0, {60, 0});  // onto the other red Level1: they merge where the swipe pointed
    ASSERT_TRUE(Settle());
    world.App().Step(2);
    EXPECT_FALSE(CarAt(0, 0));
    ASSERT_TRUE(CarAt(1, 0));
    EXPECT_NE(CarAt(1, 0), right);
    EXPECT_EQ(CarAt(1, 0)->carType, Enum_CarType::Level2);
    EXPECT_EQ(LevelSenario::Instance()->CurrentMoveCount(), 9);
    // The merge's coin pays when it reaches the balance.
    EXPECT_TRUE(world.App().StepUntil([&] { return money->CurrentMoney() == before + 30.0f; }, 18));

    SwipeCar(1, 0, {60, 0});  // into the empty slot on the right
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(CarAt(1, 0));
    ASSERT_TRUE(CarAt(2, 0));
    EXPECT_EQ(CarAt(2, 0)->carType, Enum_CarType::Level2);
    SwipeCar(2, 0, {0, -60});  // down the screen: back, into (2, 1)
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(CarAt(2, 1));
    EXPECT_EQ(LevelSenario::Instance()->CurrentMoveCount(), 7);
    SwipeCar(2, 1, {60, 0});  // off the board's edge: nothing, no move spent
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(CarAt(2, 1));
    EXPECT_EQ(LevelSenario::Instance()->CurrentMoveCount(), 7);
}

TEST_F(PlayTest, OpeningTheAmbulancesLaneWinsTheLevelAndNextMovesOn) {
    Start({"x  R1 x", "x  A  x"});
    SwipeCar(1, 0, {60, 0});  // out of the ambulance's lane: it drives to the front line
    // The move (0.325 s), the step into row 0 (0.3 s), then the win 1.5 s after the front line.
    world.App().StepSeconds(2.3);
    EXPECT_STREQ(Quillmoor::Core::GameBrain::Instance()->GetStateBrain().CurrentState()->Name(), "LevelSuccessState");
    auto* success = world.App().GetScene().Find("SuccessPanel");
    ASSERT_TRUE(success);
    EXPECT_TRUE(success->ActiveSelf());
    std::vector<std::string> lines;
    for (const auto& event : world.App().GetAnalytics().Events())
        lines.push_back(std::string(Engine::Analytics::StatusName(event.status)) + " " + event.name);
    EXPECT_EQ(lines, (std::vector<std::string>{"start Level_1", "complete Level_1"}));

    world.App().GetScene().FindObjectOfType<Quillmoor::Core::UI::UITemplate>()->NextLevelButton();
    world.App().Step(3);
    EXPECT_EQ(world.App().GetPrefs().GetInt("levelnum", 0), 2);
}

TEST_F(PlayTest, SpendingTheLastMoveWithTheAmbulanceStuckLosesTheLevel) {
    // The blue pair's merge would open the ambulance's lane; the green car's move does not.
    Start({"x  x  x", "G1 B2 B2", "x  A  x"}, Json::object(), 1);
    SwipeCar(1, 1, {0, -60});  // B2 can't go back onto the ambulance: a bump, no move spent
    ASSERT_TRUE(Settle());
    EXPECT_STREQ(Quillmoor::Core::GameBrain::Instance()->GetStateBrain().CurrentState()->Name(), "GamePlayState");
    SwipeCar(0, 1, {0, 60});  // G1 up into the free corner: the last move; the ambulance turns in behind it, stuck
    ASSERT_TRUE(Settle());
    world.App().Step(2);
    EXPECT_STREQ(Quillmoor::Core::GameBrain::Instance()->GetStateBrain().CurrentState()->Name(), "LevelFailedState");
    EXPECT_TRUE(world.App().GetScene().Find("FailPanel")->ActiveSelf());
    const auto& events = world.App().GetAnalytics().Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(std::string(Engine::Analytics::StatusName(events.back().status)) + " " + events.back().name, "fail Level_1");
}

// A level may give more moves than a 16-bit count holds; they all stay the player's.
TEST_F(PlayTest, ALevelOfManyMovesKeepsThemAll) {
    Start({"R1 .  x", "x  B2 x", "G1 A  G1"}, Json::object(), 100000);
    EXPECT_EQ(LevelSenario::Instance()->CurrentMoveCount(), 100000);
    SwipeCar(0, 0, {60, 0});
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(CarAt(1, 0));
    EXPECT_EQ(LevelSenario::Instance()->CurrentMoveCount(), 99999);
    EXPECT_STREQ(Quillmoor::Core::GameBrain::Instance()->GetStateBrain().CurrentState()->Name(), "GamePlayState");
}

TEST_F(PlayTest, APatrolFromTheBoardFileWalksItsChain) {
    const Json chain = Json::parse(R"({"patrols": [{"slots": [[0, 1], [1, 1], [2, 1]], "template": "Obstacles/Cone"}]})");
    Start({"x  x  x", "x  x  x", "x  A  x"}, chain);
    const auto patrols = world.App().GetScene().FindObjectsOfType<PatrolObstacle>();
    ASSERT_EQ(patrols.size(), 1u);
    PatrolObstacle* patrol = patrols[0];
    EXPECT_EQ(patrol->targetSlots.size(), 3u);
    EXPECT_EQ(patrol->GetObject().GetTag(), "Obstacle");
    // It started on the chain's first slot and walks along its row, 0.03 a frame.
    const Engine::Vec3 first = Slot(0, 1)->GetObject().GetTransform().Position();
    const Engine::Vec3 last = Slot(2, 1)->GetObject().GetTransform().Position();
    const Engine::Vec3 before = patrol->GetObject().GetTransform().Position();
    world.App().Step(10);
    const Engine::Vec3 after = patrol->GetObject().GetTransform().Position();
    EXPECT_NEAR(glm::length(after - before), 0.3f, 1e-3f);
    EXPECT_NEAR(after.z, first.z, 1e-4f);
    EXPECT_GE(after.x, first.x - 1e-4f);
    EXPECT_LE(after.x, last.x + 1e-4f);
}

}  // namespace
}  // namespace GAME::Scripts
