// The hint button and the board advisor as a player meets them: the button's price and when it
// can be tapped, the finger over the car a winning plan swipes first, and the board told lost
// while moves are left.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "board/BoardAdvisor.h"
#include "board/LevelSenario.h"
#include "core/GameBrain.h"
#include "engine/core/Random.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Button.h"
#include "support/TestSupport.h"
#include "ui/HintButton.h"
#include "upgrade/MoneyBrain.h"

namespace GAME::Scripts {
namespace {

using Json = nlohmann::json;
using Quillmoor::Core::UI::HintButton;

class HintTest : public ::testing::Test {
protected:
    // Rows run from the front line back, and the ambulance starts in column 1 of the last one:
    // three rows give {1, 2}, so the "A" must stand in the middle there. The coins are set after
    // boot, once the level is in play.
    void Start(const std::vector<std::string>& rows, int moves, float coins) {
        world.UseOneAreaLevel("Hint", {{"rows", rows}},
                              {{"levelName", "Level_3"},
                               {"emergencyCarStartPoint", {1, static_cast<int>(rows.size()) - 1}},
                               {"yCoordsSafeAreaStart", 0},
                               {"maxMoveCount", moves}});
        Engine::Random::Seed(5);
        world.Boot();
        world.App().Step(2);
        Quillmoor::Core::Money::MoneyBrain::Instance()->SetCurrentMoney(coins);
        world.App().StepSeconds(1.6);  // the ambulance's entry drive
    }
    Engine::Object& Button() { return *world.App().GetScene().Find("HintButton"); }
    bool Tappable() { return Button().GetComponent<Engine::Button>()->interactable; }
    BoardAdvisor& Advisor() { return *BoardAdvisor::Instance(); }
    Engine::Animator& Finger() { return *world.App().GetScene().Find("HintFinger")->GetComponent<Engine::Animator>(); }
    float Coins() { return Quillmoor::Core::Money::MoneyBrain::Instance()->CurrentMoney(); }
    const char* State() { return Quillmoor::Core::GameBrain::Instance()->GetStateBrain().CurrentState()->Name(); }
    // Counts reports instead of looking at the state, which would be the same after one loss or
    // two.
    int Fails() {
        int fails = 0;
        for (const auto& event : world.App().GetAnalytics().Events())
            fails += event.status == Engine::ProgressionStatus::Fail ? 1 : 0;
        return fails;
    }

    TestSupport::GameWorld world;
};

TEST_F(HintTest, TheButtonShowsItsPriceAndStandsGreyWithoutTheCoins) {
    Start({"x  R1 x", "G1 B2 G1", "x  A  x"}, 5, 59.0f);
    world.App().Step(2);
    EXPECT_EQ(Button().FindInChildren("Price")->GetComponent<Engine::Text>()->text, "60<sprite name=\"Coin\">");
    // The search has finished, so the grey button below is down to the coins: 59 is one short of
    // the price of 60.
    EXPECT_TRUE(Advisor().Verdict().Done());
    EXPECT_FALSE(Tappable()) << "59 coins";
    TestSupport::TapUi(world.App(), Button());
    EXPECT_EQ(Coins(), 59.0f);
    EXPECT_FALSE(Advisor().HintShown());
}

// The one swipe that wins: the blue car out of the lane, onto its twin.
TEST_F(HintTest, ATappedHintPaysShowsTheWinningSwipeAndGoesWhenThatCarIsSwiped) {
    Start({"x  x  x", "G1 B2 B2", "x  A  x"}, 1, 100.0f);
    // The button stays grey until the advisor has a plan, so the test waits for it before tapping.
    ASSERT_TRUE(world.App().StepUntil([&] { return Tappable(); }, 30));
    TestSupport::TapUi(world.App(), Button());
    world.App().Step();
    // 100 - 60 = 40: the price is taken once.
    EXPECT_EQ(Coins(), 40.0f);
    ASSERT_TRUE(Advisor().HintShown());
    EXPECT_TRUE(Finger().IsInState("Right"));
    // Column 1, second row: the blue car right in front of the ambulance. The finger is compared
    // in x and z, leaving its height free.
    const CarSlot* slot = LevelSenario::Instance()->CurrentArea()->SlotAt({1, 1});
    EXPECT_FLOAT_EQ(Finger().GetTransform().Position().x, slot->GetTransform().Position().x);
    EXPECT_FLOAT_EQ(Finger().GetTransform().Position().z, slot->GetTransform().Position().z);
    EXPECT_FALSE(Tappable()) << "one hint at a time";

    TestSupport::SwipeOnScreen(world.App(), slot->myCar->GetObject(), {60, 0});
    world.App().Step();
    EXPECT_FALSE(Advisor().HintShown());
    EXPECT_TRUE(Finger().IsInState("Hidden"));
    // The single move is now spent, so reaching success proves that the hinted swipe was a winning
    // one.
    ASSERT_TRUE(world.App().StepUntil([&] { return std::string(State()) == "LevelSuccessState"; }, 240));
}

TEST_F(HintTest, AShownHintGoesAfterFourSeconds) {
    // 200 coins leave 140 after the first hint, enough for a second at 60. With 100 the button
    // would end grey for want of coins and the last check would fail.
    Start({"x  x  x", "G1 B2 B2", "x  A  x"}, 3, 200.0f);
    ASSERT_TRUE(world.App().StepUntil([&] { return Tappable(); }, 30));
    TestSupport::TapUi(world.App(), Button());
    world.App().Step();
    ASSERT_TRUE(Advisor().HintShown());
    // The two waits straddle the limit: still shown after 3.9 s, gone by 4.1 s.
    world.App().StepSeconds(3.9);
    EXPECT_TRUE(Advisor().HintShown());
    world.App().StepSeconds(0.2);
    EXPECT_FALSE(Advisor().HintShown());
    EXPECT_TRUE(Tappable()) << "the same hint can be bought again";
}

// No swipe opens a lane with the two moves left: lost at once, reported once, and the board
// takes no more swipes.
TEST_F(HintTest, ABoardWithNoWayLeftIsLostOnceWhileMovesAreLeft) {
    Start({"R1 R1 R1", "G1 B2 G1", "x  A  x"}, 2, 100.0f);
    ASSERT_TRUE(world.App().StepUntil([&] { return std::string(State()) == "LevelFailedState"; }, 30));
    // Time for a second report to turn up, if the loss were decided again.
    world.App().StepSeconds(1.0);
    EXPECT_EQ(Fails(), 1);
    EXPECT_TRUE(LevelSenario::Instance()->Live().Model().Decided());
    // Both moves are still there, so the loss came from the search and not from running out.
    EXPECT_EQ(LevelSenario::Instance()->CurrentMoveCount(), 2);
    EXPECT_FALSE(Advisor().CanHint());
}

TEST_F(HintTest, TheTutorialLevelsOfferNoHint) {
    // Boots without Start, so the game's own opening level is played instead of a test board.
    world.Boot();
    world.App().Step(2);
    // Far above the price, so that a grey button cannot be blamed on the coins.
    Quillmoor::Core::Money::MoneyBrain::Instance()->SetCurrentMoney(500.0f);
    world.App().StepSeconds(3.0);
    EXPECT_FALSE(Advisor().CanHint());
    EXPECT_FALSE(Tappable());
    // After three seconds of play the verdict is still Idle, where the boards above reach a
    // finished one.
    EXPECT_EQ(Advisor().Verdict().Get(), Board::BoardVerdict::Verdict::Idle);
}

}  // namespace
}  // namespace GAME::Scripts
