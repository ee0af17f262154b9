// The coin balance: its label, its store and its change notices, and the coin that flies from
// each merge to the label and pays on arrival, on the real game scene.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/pool/PoolBrain.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/TestSupport.h"
#include "ui/UIBrain.h"
#include "upgrade/MoneyBrain.h"

using Quillmoor::Core::Money::MoneyBrain;
using Quillmoor::Core::Pool::PoolBrain;

namespace {

constexpr int FLIGHT_FRAMES = 18;  // 0.3 s at 60 frames a second

TEST(Money, TheBalanceShowsWholeCoinsIsStoredAndSurvivesARestart) {
    TestSupport::GameWorld world;
    world.Boot();
    MoneyBrain* money = MoneyBrain::Instance();
    ASSERT_TRUE(money);
    EXPECT_EQ(money->moneyText->text, "0");
    EXPECT_TRUE(world.App().GetPrefs().HasKey("money")) << "a fresh start stores its 0";
    // The fallback of -1 differs from the expected 0, so a missing value could not pass for a
    // stored one.
    EXPECT_EQ(world.App().GetPrefs().GetFloat("money", -1.0f), 0.0f);

    int notices = 0;
    MoneyBrain::OnMoneyChanged.Add(money, [&] { ++notices; });
    struct Case {
        float change;
        const char* shown;
    };
    // The changes add up from case to case. The last goes from 2.9 to -2.9 and shows "-2": the
    // label cuts the fraction off towards zero instead of rounding down to -3.
    for (const Case& c : {Case{999.9f, "999"}, Case{-999.9f, "0"}, Case{2.9f, "2"}, Case{-5.8f, "-2"}}) {
        money->ChangeMoney(c.change);
        EXPECT_EQ(money->moneyText->text, c.shown) << c.change;
    }
    EXPECT_EQ(notices, 4);
    money->ChangeMoney(40.0f);
    // Takes off the very float that is held, so the result is exactly 0 and can be compared
    // without a tolerance.
    money->ChangeMoney(-money->CurrentMoney());
    EXPECT_EQ(money->CurrentMoney(), 0.0f) << "spending exactly the balance";
    // The store has to keep the quarter that the label drops: 12.25 comes back, shown as "12".
    money->ChangeMoney(12.25f);

    world.Quit();
    world.Boot();
    EXPECT_FLOAT_EQ(MoneyBrain::Instance()->CurrentMoney(), 12.25f);
    EXPECT_EQ(MoneyBrain::Instance()->moneyText->text, "12");
}

class MergeCoinTest : public ::testing::Test {
protected:
    TestSupport::GameWorld world;
    int notices = 0;

    MoneyBrain& Money() { return *MoneyBrain::Instance(); }
    void Boot() {
        world.Boot();
        // Subscribed after the boot, so its own changes are not counted. The event is static, so
        // each boot subscribes again with its new MoneyBrain as the owner.
        MoneyBrain::OnMoneyChanged.Add(&Money(), [this] { ++notices; });
    }
    // Expects the coin pool in first place; at() throws if there are no pools, so the case without
    // a pool must not call this.
    PoolBrain::PoolObjectClass& Coins() { return PoolBrain::Instance()->pools.at(0); }
    // Being static, it sees only the point passed as world, not the fixture's game. The conversion
    // to Vec2 drops the depth.
    static Engine::Vec2 ScreenOf(const Engine::Vec3& world) {
        return Engine::Vec2(Engine::Camera::Main()->WorldToScreenPoint(world));
    }
    Engine::Vec2 LabelPoint() { return Engine::Vec2(Money().moneyText->GetTransform().Position()); }
};

// Counted in frames from merge A, B follows at 6, A pays at 18 and B at 24.
TEST_F(MergeCoinTest, TwoMergesATenthApartEachPayThirtyWhenTheirOwnCoinReachesTheLabel) {
    Boot();
    const Engine::Vec3 pointA(-2, 0, 3), pointB(2, 0, 6);
    Money().OnCarMergePoint(pointA);
    ASSERT_EQ(Coins().activeObjects.size(), 1u);
    // The pointer stays usable after the payment, since the coin is switched off and not
    // destroyed.
    Engine::Object* coinA = Coins().activeObjects[0].Get();
    EXPECT_EQ(coinA->GetParent(), &Quillmoor::Core::UI::UIBrain::Instance()->mainCanvas->GetObject());
    EXPECT_EQ(coinA->GetComponent<Engine::Image>()->SpriteName(), "Coin");
    const Engine::Vec2 start = ScreenOf(pointA);
    EXPECT_LT(glm::distance(Engine::Vec2(coinA->GetTransform().Position()), start), 0.01f);

    world.App().Step(6);  // 0.1 s later
    Money().OnCarMergePoint(pointB);
    EXPECT_EQ(Coins().activeObjects.size(), 2u);
    EXPECT_EQ(Money().CurrentMoney(), 0.0f) << "nothing is paid at the merge itself";

    world.App().Step(3);  // coin A half way: the ease is symmetric, so it is at the middle
    EXPECT_LT(glm::distance(Engine::Vec2(coinA->GetTransform().Position()), (start + LabelPoint()) * 0.5f), 0.5f);

    // 18 - 6 - 3 - 1 = 8 more frames lead to frame 17, the last one before coin A arrives.
    world.App().Step(FLIGHT_FRAMES - 6 - 3 - 1);
    EXPECT_EQ(Money().CurrentMoney(), 0.0f);
    world.App().Step();  // 0.3 s after A
    EXPECT_EQ(Money().CurrentMoney(), 30.0f);
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(coinA->ActiveSelf()) << "back in the pool";
    // Frame 23, one short of coin B's arrival.
    world.App().Step(5);
    EXPECT_EQ(Money().CurrentMoney(), 30.0f);
    world.App().Step();  // 0.3 s after B
    EXPECT_EQ(Money().CurrentMoney(), 60.0f);
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(Money().moneyText->text, "60");
    EXPECT_TRUE(Coins().activeObjects.empty());
}

TEST_F(MergeCoinTest, AMergeWithoutACoinToTakePaysAtOnce) {
    struct Case {
        const char* why;
        const char* poolData;  // null: no pool data at all
        const char* logged;
    };
    const Case cases[] = {
        {"no pool", nullptr, "[PoolBrain] Target Pool cant find with name : CoinImage"},
        {"every coin in flight", R"({"poolName": "CoinImage", "prefab": "UI/CoinImage", "isLimited": true, "maxCount": 1})",
         "[PoolBrain] Target pool alredy reached full capacity : CoinImage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Clears the pool data of the world or of the previous case, so that only what the case
        // writes is there.
        std::filesystem::remove_all(world.DataFolder() / "PoolObject/Datas");
        std::filesystem::create_directories(world.DataFolder() / "PoolObject/Datas");
        if (c.poolData) world.WriteData("PoolObject/Datas/CoinImage", c.poolData);
        // The cases share one fixture, so the count has to start again by hand.
        notices = 0;
        Boot();
        // This merge pays nothing yet, so the 30 checked below comes from the second merge alone.
        if (c.poolData) Money().OnCarMergePoint({0, 0, 0});  // takes the one coin
        Engine::Log::Capture log;
        Money().OnCarMergePoint({1, 0, 2});
        EXPECT_EQ(Money().CurrentMoney(), 30.0f);
        EXPECT_EQ(notices, 1);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, c.logged));
        world.App().Step(FLIGHT_FRAMES);
        // With the limited pool the first coin lands now and adds its 30 to the 30 paid at once;
        // without a pool nothing is in flight.
        EXPECT_EQ(Money().CurrentMoney(), c.poolData ? 60.0f : 30.0f) << "a coin in flight still pays";
        world.Quit();
        // Removes the stored balance once the game is closed; otherwise the next case would start
        // with the coins of this one.
        std::filesystem::remove_all(world.UserFolder());
        std::filesystem::create_directories(world.UserFolder());
    }
}

}  // namespace
