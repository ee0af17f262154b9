// The player's store under write faults while the game runs: the game plays on, the fault is
// logged once, the store says why in the player's words, the saves are tried at longer and
// longer waits instead of every frame, and the progress made meanwhile (level and balance)
// reaches the file at the first try after the fault is gone. The faults are injected at the file
// backend (the tests run as root, so file modes would not stop a write).
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "core/GameBrain.h"
#include "core/PrefsBrain.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "support/TestSupport.h"
#include "ui/UITemplate.h"
#include "upgrade/MoneyBrain.h"

using namespace Quillmoor::Core;
using Engine::FilePrefsBackend;
using Money::MoneyBrain;

namespace {

// The store as it is on disk now, read without touching the file.
struct OnDisk {
    int levelIndex;
    int levelNumber;
    float money;
};

OnDisk ReadStore(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Engine::Prefs store(std::make_unique<Engine::MemoryPrefsBackend>(text.str()));
    return {store.GetInt(PrefsBrain::KEY_LEVELINDEX, -1), store.GetInt(PrefsBrain::KEY_LEVELNUM, -1),
            store.GetFloat(MoneyBrain::MONEY_KEY, -1.0f)};
}

struct FaultCase {
    const char* name;
    std::function<void(const std::filesystem::path& file)> start;
    std::function<void(const std::filesystem::path& file)> end;
    const char* unsavedReason;  // what the store tells the player meanwhile
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

std::filesystem::path Temp(const std::filesystem::path& file) {
    std::filesystem::path temp = file;
    temp += ".tmp";
    return temp;
}

void Inject(FilePrefsBackend::WriteStep at, int fault) {
    FilePrefsBackend::SetFaultHook([at, fault](FilePrefsBackend::WriteStep step) { return step == at ? fault : 0; });
}

class StoreFault : public ::testing::TestWithParam<FaultCase> {
protected:
    void TearDown() override { FilePrefsBackend::SetFaultHook({}); }

    void WinAndNext() {
        GameBrain::Instance()->SuccessLevel();
        world.App().Step();
        world.App().GetScene().FindObjectOfType<UI::UITemplate>()->NextLevelButton();
        world.App().Step(2);
    }

    TestSupport::GameWorld world;
};

TEST_P(StoreFault, TheGameGoesOnAndItsProgressIsWrittenOnceTheFaultIsGone) {
    const FaultCase& c = GetParam();
    const std::filesystem::path file = world.UserFolder() / "prefs.json";
    world.Boot();
    world.App().Step(2);
    ASSERT_EQ(PrefsBrain::LevelIndex(), 0);
    const OnDisk before = ReadStore(file);
    ASSERT_EQ(before.money, 0.0f) << "the first frames write the fresh store";

    Engine::Log::Capture capture;
    c.start(file);
    MoneyBrain::Instance()->ChangeMoney(120.0f);
    WinAndNext();
    MoneyBrain::Instance()->ChangeMoney(-20.0f);
    world.App().Step(120);

    EXPECT_EQ(PrefsBrain::LevelIndex(), 1);
    EXPECT_EQ(PrefsBrain::LevelNumber(), 2);
    EXPECT_EQ(MoneyBrain::Instance()->CurrentMoney(), 100.0f);
    EXPECT_TRUE(world.App().GetPrefs().IsDirty());
    EXPECT_EQ(world.App().GetPrefs().UnsavedReason(), c.unsavedReason);
    const auto errors = capture.Messages(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << "one error for the whole run of failed saves";
    EXPECT_NE(errors[0].find("Could not save preferences file " + file.string()), std::string::npos) << errors[0];
    const OnDisk during = ReadStore(file);
    EXPECT_EQ(during.levelIndex, before.levelIndex);
    EXPECT_EQ(during.money, before.money);

    // The tries came 1 s and 3 s after the first failure; the one at 3 s finds the fault gone.
    c.end(file);
    EXPECT_TRUE(world.App().StepUntil([&] { return !world.App().GetPrefs().IsDirty(); }, 60));
    EXPECT_EQ(world.App().GetPrefs().UnsavedReason(), "");
    const OnDisk after = ReadStore(file);
    EXPECT_EQ(after.levelIndex, 1);
    EXPECT_EQ(after.levelNumber, 2);
    EXPECT_EQ(after.money, 100.0f);
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 1u);

    // A relaunch picks the progress up from the file.
    world.Quit();
    world.Boot();
    world.App().Step(2);
    EXPECT_EQ(PrefsBrain::LevelIndex(), 1);
    EXPECT_EQ(MoneyBrain::Instance()->CurrentMoney(), 100.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StoreFault,
    ::testing::Values(
        FaultCase{"DiskFull", [](const auto&) { Inject(FilePrefsBackend::WriteStep::Write, ENOSPC); },
                  [](const auto&) { FilePrefsBackend::SetFaultHook({}); }, "disk full"},
        FaultCase{"ReadOnlyFolder", [](const auto&) { Inject(FilePrefsBackend::WriteStep::Create, EROFS); },
                  [](const auto&) { FilePrefsBackend::SetFaultHook({}); }, "folder is read-only"},
        FaultCase{"TempNameTakenByAFolder",
                  [](const std::filesystem::path& file) { std::filesystem::create_directories(Temp(file) / "inside"); },
                  [](const std::filesystem::path& file) { std::filesystem::remove_all(Temp(file)); }, "cannot write"}),
    [](const auto& info) { return std::string(info.param.name); });

// On the app's clock, a full disk is tried 1, 3, 7, 15, 31 and 61 s after the first failure, not
// every frame, while the game plays on and changes the store.
TEST(StoreBackOff, AFullDiskIsTriedAtLongerAndLongerWaitsNotEveryFrame) {
    TestSupport::GameWorld world;
    world.Boot();
    world.App().Step(2);
    std::vector<double> tries;
    FilePrefsBackend::SetFaultHook([&](FilePrefsBackend::WriteStep step) {
        if (step != FilePrefsBackend::WriteStep::Create) return 0;
        tries.push_back(world.App().GetClock().UnscaledTime());
        return ENOSPC;
    });
    for (int second = 0; second < 65; ++second) {
        MoneyBrain::Instance()->ChangeMoney(1.0f);
        world.App().StepSeconds(1.0);
    }
    FilePrefsBackend::SetFaultHook({});
    const std::vector<double> expected = {0, 1, 3, 7, 15, 31, 61};
    ASSERT_EQ(tries.size(), expected.size());
    for (size_t i = 0; i < tries.size(); ++i) EXPECT_NEAR(tries[i] - tries[0], expected[i], 1e-6) << i;
    EXPECT_EQ(world.App().GetPrefs().UnsavedReason(), "disk full");
}

}  // namespace
