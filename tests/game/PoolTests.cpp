// The object pool on the real game scene: the pools it loads, handing copies out first in first
// out, its limits and error texts, delayed give-backs on the game clock, and the placement a
// copy gets back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/LevelBrain.h"
#include "core/pool/PoolBrain.h"
#include "engine/assets/Assets.h"
#include "engine/assets/DataError.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/time/Clock.h"
#include "support/TestSupport.h"

using namespace Quillmoor::Core::Pool;
using Engine::Object;
using Engine::Vec3;

namespace {

// The key under which each test below asks for copies. BootWithCrates keeps this pool name in its
// data, so the same key reaches the crates as well as the real coins.
constexpr Enum_PoolObject COIN = Enum_PoolObject::CoinImage;

// There is no SetUp that boots the world: the pool data is read during Boot, so each test first
// writes or removes its data files and then boots by itself.
class PoolTest : public ::testing::Test {
protected:
    TestSupport::GameWorld world;

    // The game's coin pool replaced by one of crates, turned and scaled in their template.
    void BootWithCrates(int spawnCount, bool isLimited = false, int maxCount = 0) {
        // Both files must be written before Boot. The pool's file and poolName stay CoinImage and
        // only the prefab changes. The turn of 90 degrees and the scale of 2 differ from an
        // untouched transform, so a copy reset to plain defaults can be told from one reset to its
        // template.
        world.WriteData("Tests/Crate", R"({"name": "Crate", "rotation": [0, 90, 0], "scale": [2, 2, 2]})");
        world.WriteData("PoolObject/Datas/CoinImage",
                        R"({"poolName": "CoinImage", "prefab": "Tests/Crate", "spawnCount": )" +
                            std::to_string(spawnCount) + R"(, "isLimited": )" + (isLimited ? "true" : "false") +
                            R"(, "maxCount": )" + std::to_string(maxCount) + "}");
        world.Boot();
    }
    PoolBrain& Pools() { return *PoolBrain::Instance(); }
    // Relies on the scene having a single pool, which the first test asserts; at() throws if the
    // list is empty.
    PoolBrain::PoolObjectClass& Coins() { return Pools().pools.at(0); }
    Object* Spawn() { return Pools().SpawnObject(COIN); }
    // The message of the pool error `action` throws (empty when it throws none).
    template <typename F>
    static std::string ErrorOf(F&& action) {
        // Catches PoolError and nothing else, so an exception of another type still escapes and
        // fails the test instead of passing for a refusal.
        try {
            action();
        } catch (const PoolError& error) {
            return error.what();
        }
        return {};
    }
};

TEST_F(PoolTest, TheGamesCoinPoolComesUpWithItsCopiesWaitingUnderThePoolManager) {
    world.Boot();
    ASSERT_EQ(Pools().pools.size(), 1u);
    const auto& coins = Coins();
    EXPECT_EQ(coins.data->poolName, "CoinImage");
    EXPECT_EQ(coins.passiveObjects.size(), static_cast<size_t>(coins.data->spawnCount));
    EXPECT_TRUE(coins.activeObjects.empty());
    for (const auto& copy : coins.passiveObjects) {
        EXPECT_EQ(copy->GetParent(), &Pools().GetObject());
        EXPECT_FALSE(copy->ActiveSelf());
    }
}

TEST_F(PoolTest, WaitingCopiesAreHandedOutFirstInFirstOutAndNewOnesMadeWhenNoneWaits) {
    BootWithCrates(3);
    // A copy of the list, not a reference: spawning takes entries out of passiveObjects, and the
    // original order is needed for the comparisons that follow.
    const std::vector<Engine::Ref<Object>> made = Coins().passiveObjects;
    Object* a = Spawn();
    Object* b = Spawn();
    Object* c = Spawn();
    EXPECT_EQ(a, made[0].Get());
    EXPECT_EQ(b, made[1].Get());
    EXPECT_EQ(c, made[2].Get());
    EXPECT_TRUE(a->ActiveSelf());
    // Handed out without a parent: under the current level.
    EXPECT_EQ(a->GetParent(), Quillmoor::Core::Level::LevelBrain::Instance()->currentLevelObject.Get());

    // b goes back before a, so the queue reads b, a. Handing out the latest return first would
    // give a here and fail. With both out again nothing waits, and the next request makes a fourth
    // copy: 3 from start-up plus 1.
    Pools().DestroyObject(COIN, b);
    Pools().DestroyObject(COIN, a);
    EXPECT_EQ(Spawn(), b);
    EXPECT_EQ(Spawn(), a);
    Object* fresh = Spawn();
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b);
    EXPECT_NE(fresh, c);
    EXPECT_EQ(Coins().TotalCount(), 4);
    EXPECT_EQ(Coins().activeObjects.size(), 4u);
}

TEST_F(PoolTest, ALimitedPoolRefusesPastItsSizeAndReusesWhatComesBack) {
    // Nothing is made at start-up, so both copies come from requests, and the third request meets
    // the limit of 2.
    BootWithCrates(0, true, 2);
    Object* first = Spawn();
    Spawn();
    EXPECT_TRUE(Coins().IsFullCapacity());
    EXPECT_EQ(ErrorOf([&] { Spawn(); }), "[PoolBrain] Target pool alredy reached full capacity : CoinImage");
    EXPECT_EQ(Coins().TotalCount(), 2) << "a refused request changes nothing";
    // The total is still 2, but one copy now waits. A waiting copy is served even at the limit,
    // because the limit only stops new ones from being made.
    Pools().DestroyObject(COIN, first);
    EXPECT_EQ(Spawn(), first);
}

TEST_F(PoolTest, StartUpCopiesBeyondTheLimitAreAllMadeAndServed) {
    // Three start-up copies against a limit of 2: the limit trims neither their making nor their
    // handing out. The fourth request would need a new copy while 3 already exist, so it is
    // refused.
    BootWithCrates(3, true, 2);
    EXPECT_EQ(Coins().passiveObjects.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NE(Spawn(), nullptr);
    EXPECT_EQ(ErrorOf([&] { Spawn(); }), "[PoolBrain] Target pool alredy reached full capacity : CoinImage");
}

TEST_F(PoolTest, GivingBackACopyThatIsNotOutIsRefusedWithItsText) {
    BootWithCrates(2);
    Object* copy = Spawn();
    // One of the two copies is out, so the front of the waiting list is the other one, which has
    // never been handed out.
    Object* waiting = Coins().passiveObjects.front().Get();
    Pools().DestroyObject(COIN, copy);
    const std::string notOut = "[PoolBrain] Target Object is not in this pools active list : CoinImage";
    EXPECT_EQ(ErrorOf([&] { Pools().DestroyObject(COIN, copy); }), notOut) << "given back twice";
    EXPECT_EQ(ErrorOf([&] { Pools().DestroyObject(COIN, waiting); }), notOut) << "never handed out";
    EXPECT_EQ(ErrorOf([&] { Pools().DestroyObject(COIN, nullptr); }), notOut);
    // The delayed form checks the copy when it is called, so the error reaches this caller and
    // does not turn up a second later in the log.
    EXPECT_EQ(ErrorOf([&] { Pools().DestroyObject(COIN, waiting, 1.0f); }), notOut) << "checked at the call";
    // Still 2: a refused give-back must not put a copy on the waiting list a second time, or it
    // could later be handed to two users at once.
    EXPECT_EQ(Coins().passiveObjects.size(), 2u);
}

TEST_F(PoolTest, WithoutAnyPoolDataThePoolManagerSwitchesOffAndEveryRequestFindsNoPool) {
    std::filesystem::remove_all(world.DataFolder() / "PoolObject/Datas");
    std::filesystem::create_directories(world.DataFolder() / "PoolObject/Datas");
    // Capturing has to start before Boot, since the warning is logged while the scene comes up.
    Engine::Log::Capture log;
    world.Boot();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "[PoolBrain] PoolObjectData not found. PoolBrain disabled."));
    PoolBrain* pools = world.App().GetScene().FindObjectOfType<PoolBrain>();
    EXPECT_EQ(pools, nullptr) << "its object is off";
    // The scene search passes over objects that are switched off, while Instance() still reaches
    // the manager, so requests can be made and must fail with a clear text.
    pools = PoolBrain::Instance();
    ASSERT_TRUE(pools);
    const std::string noPool = "[PoolBrain] Target Pool cant find with name : CoinImage";
    EXPECT_EQ(ErrorOf([&] { pools->SpawnObject(COIN); }), noPool);
    EXPECT_EQ(ErrorOf([&] { pools->SpawnObject(COIN, Vec3(1, 2, 3)); }), noPool);
    // The pool is looked up before the copy is checked, so even a null copy gives the missing-pool
    // text here and not the one about the active list.
    EXPECT_EQ(ErrorOf([&] { pools->DestroyObject(COIN, nullptr); }), noPool);
    EXPECT_EQ(ErrorOf([&] { pools->DestroyAllObjectsByPool(COIN); }), noPool);
}

TEST_F(PoolTest, ADelayedGiveBackWaitsItsGameTimeAndStandsStillWhileTimeIsStopped) {
    BootWithCrates(1);
    Object* copy = Spawn();
    Pools().DestroyObject(COIN, copy, 0.5f);
    world.App().GetClock().SetTimeScale(0.0f);
    // Sixty frames are twice the delay, yet none of them counts at time scale 0. Afterwards 0.5 s
    // takes 30 frames of 1/60 s: the copy is still out after 29 and goes back on the next.
    world.App().Step(60);
    EXPECT_TRUE(copy->ActiveSelf());
    world.App().GetClock().SetTimeScale(1.0f);
    world.App().Step(29);
    EXPECT_TRUE(copy->ActiveSelf());
    world.App().Step();
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(Coins().passiveObjects.size(), 1u);
}

TEST_F(PoolTest, ADelayedGiveBackOfACopyGivenBackMeanwhileLogsTheNotOutError) {
    BootWithCrates(1);
    Object* copy = Spawn();
    Pools().DestroyObject(COIN, copy, 0.25f);
    // The immediate give-back does not cancel the delayed one. When that falls due at 0.25 s the
    // copy is no longer out, and the error is logged because the original call returned long ago.
    Pools().DestroyObject(COIN, copy);
    Engine::Log::Capture log;
    world.App().StepSeconds(0.3);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "[PoolBrain] Target Object is not in this pools active list : CoinImage"));
    EXPECT_EQ(Coins().passiveObjects.size(), 1u);
}

// Hears what the pool tells its copy.
class PoolListener final : public Engine::Component, public IPoolable {
public:
    int spawned = 0;
    int pooled = 0;
    void OnSpawned() override { ++spawned; }
    void OnPooled() override { ++pooled; }
};

TEST_F(PoolTest, AGivenBackCopyIsPlacedAsItsTemplateUnderThePoolManagerWhateverWasDoneToIt) {
    BootWithCrates(1);
    Object* holder = world.App().GetScene().CreateObject("Holder");
    // Moved, turned and scaled on purpose, so anything a copy kept from this parent after its
    // return would show in the checks.
    holder->GetTransform().SetPosition({5, 0, 5});
    holder->GetTransform().SetEulerAngles({0, 30, 0});
    holder->GetTransform().SetLocalScale(Vec3(3));
    const Engine::Quat templateRotation = Engine::EulerToQuat({0, 90, 0});
    // A quaternion and its negative are the same rotation, hence the absolute value. The bound of
    // 0.9999 allows a difference of about 1.6 degrees.
    auto sameRotation = [](const Engine::Quat& a, const Engine::Quat& b) { return std::abs(glm::dot(a, b)) > 0.9999f; };

    struct Case {
        const char* how;
        std::function<Object*()> spawn;
    };
    const Case cases[] = {
        {"under a parent", [&] { return Pools().SpawnObject(COIN, holder->GetTransform()); }},
        {"at a point", [&] { return Pools().SpawnObject(COIN, Vec3(7, 1, -2)); }},
        {"at a point, turned",
         [&] { return Pools().SpawnObject(COIN, Vec3(7, 1, -2), Engine::EulerToQuat({10, 20, 30})); }},
    };
    Object* copy = Spawn();
    // Added after the first spawn, so the listener misses that one but hears the give-back that
    // follows. With the three cases it ends at 3 spawned and 4 pooled.
    auto* listener = copy->AddComponent<PoolListener>();
    Pools().DestroyObject(COIN, copy);
    EXPECT_EQ(listener->pooled, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_EQ(c.spawn(), copy) << "the one copy comes round again";
        // Position, rotation and scale are all spoilt while the copy is out, so the checks after
        // the give-back can only pass if each one is really restored.
        copy->GetTransform().SetLocalPosition({4, 4, 4});
        copy->GetTransform().SetLocalEulerAngles({45, 0, 45});
        copy->GetTransform().SetLocalScale({0.5f, 1, 9});
        Pools().DestroyObject(COIN, copy);
        EXPECT_EQ(copy->GetParent(), &Pools().GetObject());
        EXPECT_EQ(copy->GetTransform().LocalPosition(), Vec3(0));
        EXPECT_TRUE(sameRotation(copy->GetTransform().Rotation(), templateRotation));
        EXPECT_EQ(copy->GetTransform().LocalScale(), Vec3(2));
        EXPECT_FALSE(copy->ActiveSelf());
    }
    EXPECT_EQ(listener->spawned, 3);
    EXPECT_EQ(listener->pooled, 4);

    // Where each variant puts it while it is out.
    Object* out = Pools().SpawnObject(COIN, holder->GetTransform());
    EXPECT_EQ(out->GetParent(), holder);
    Pools().DestroyObject(COIN, out);
    out = Pools().SpawnObject(COIN, Vec3(7, 1, -2), Engine::EulerToQuat({10, 20, 30}));
    EXPECT_LT(glm::length(out->GetTransform().Position() - Vec3(7, 1, -2)), 1e-4f);
    EXPECT_TRUE(sameRotation(out->GetTransform().Rotation(), Engine::EulerToQuat({10, 20, 30})));
}

TEST_F(PoolTest, GivingBackEverythingReturnsEveryCopyThatIsOut) {
    BootWithCrates(2);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "by pool" : "all pools");
        // In the first round two copies wait and two are made; in the second all four are reused.
        // Either way 4 wait afterwards.
        for (int i = 0; i < 4; ++i) Spawn();
        if (round == 0) Pools().DestroyAllObjectsByPool(COIN);
        else Pools().DestroyAllObjects();
        EXPECT_TRUE(Coins().activeObjects.empty());
        EXPECT_EQ(Coins().passiveObjects.size(), 4u);
        for (const auto& copy : Coins().passiveObjects) EXPECT_FALSE(copy->ActiveSelf());
    }
}

TEST_F(PoolTest, ACopyDestroyedFromOutsideLeavesItsPoolWhichMayThenGrowAgain) {
    BootWithCrates(0, true, 1);
    Object* copy = Spawn();
    // The pool must forget the dead copy at once: if it still counted, the limit of 1 would refuse
    // the next request.
    world.App().GetScene().DestroyImmediate(copy);
    EXPECT_EQ(Coins().TotalCount(), 0);
    EXPECT_NE(Spawn(), nullptr);
    EXPECT_EQ(Coins().activeObjects.size(), 1u);
}

TEST_F(PoolTest, BrokenPoolDataNamesItsFileAndField) {
    struct Case {
        const char* json;
        const char* field;
        const char* problem;
    };
    // Each row carries one fault. A maxCount of 0 is paired with isLimited because an unlimited
    // pool may have it, as BootWithCrates does by default.
    const Case cases[] = {
        {R"({"poolName": "Coin", "prefab": "UI/CoinImage"})", "poolName", "is no pool name"},
        {R"({"poolName": "CoinImage", "prefab": "UI/Nothing"})", "prefab", "no template named"},
        {R"({"poolName": "CoinImage"})", "prefab", ""},
        {R"({"poolName": "CoinImage", "prefab": "UI/CoinImage", "isLimited": true, "maxCount": 0})", "maxCount",
         "at least 1"},
        {R"({"poolName": "CoinImage", "prefab": "UI/CoinImage", "spawnCount": -1})", "spawnCount", "0 or more"},
        {R"({"poolName": "CoinImage", "prefab": "UI/CoinImage", "size": 3})", "size", ""},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A name of its own for each case lets the check on error.file prove that the message
        // points at this very file.
        const std::string name = "PoolObject/Datas/Broken" + std::to_string(index++);
        world.WriteData(name, c.json);
        world.StartApp();
        try {
            // Loading the asset directly lets the DataError reach this test, where its file, field
            // and problem can be checked separately.
            world.App().GetAssets().Load<PoolObjectData>(name);
            ADD_FAILURE() << "no error";
        } catch (const Engine::DataError& error) {
            EXPECT_NE(error.file.find(name), std::string::npos) << error.what();
            EXPECT_NE(error.field.find(c.field), std::string::npos) << error.what();
            EXPECT_NE(error.problem.find(c.problem), std::string::npos) << error.what();
        }
        // The pool manager reads its data from this folder, so a broken file left behind would
        // still be there when the next case starts the app.
        std::filesystem::remove(world.DataFolder() / (name + ".json"));
    }
}

}  // namespace
