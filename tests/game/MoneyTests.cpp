// The coin balance: its label, its store and its change notices, on the real game scene.
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "upgrade/MoneyBrain.h"

using Quillmoor::Core::Money::MoneyBrain;

namespace {

TEST(Money, TheBalanceShowsWholeCoinsIsStoredAndSurvivesARestart) {
    TestSupport::GameWorld world;
    world.Boot();
    MoneyBrain* money = MoneyBrain::Instance();
    ASSERT_TRUE(money);
    EXPECT_EQ(money->moneyText->text, "0");
    EXPECT_TRUE(world.App().GetPrefs().HasKey("money")) << "a fresh start stores its 0";

    int notices = 0;
    MoneyBrain::OnMoneyChanged.Add(money, [&] { ++notices; });
    struct Case {
        float change;
        const char* shown;
    };
    for (const Case& c : {Case{999.9f, "999"}, Case{-999.9f, "0"}, Case{2.9f, "2"}, Case{-5.8f, "-2"}}) {
        money->ChangeMoney(c.change);
        EXPECT_EQ(money->moneyText->text, c.shown) << c.change;
    }
    EXPECT_EQ(notices, 4);
    // Two merges: 30 coins each, each with its notice.
    money->OnCarMergePoint({0, 0, 0});
    money->OnCarMergePoint({1, 0, 0});
    EXPECT_NEAR(money->CurrentMoney(), -2.9f + 60.0f, 1e-4f);
    EXPECT_EQ(notices, 6);
    money->ChangeMoney(-money->CurrentMoney());
    EXPECT_EQ(money->CurrentMoney(), 0.0f);
    money->ChangeMoney(12.25f);

    world.Quit();
    world.Boot();
    EXPECT_FLOAT_EQ(MoneyBrain::Instance()->CurrentMoney(), 12.25f);
    EXPECT_EQ(MoneyBrain::Instance()->moneyText->text, "12");
}

}  // namespace
