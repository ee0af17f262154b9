// The boot loading screen: the bar follows the game scene's load, never runs ahead of it and
// lets the game scene in once it shows 0.9.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/LevelSenario.h"
#include "core/GameBoot.h"
#include "core/GameBrain.h"
#include "core/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "support/TestSupport.h"

using namespace Quillmoor::Core;

namespace {

class BootTest : public ::testing::Test {
protected:
    void Start() {
        world.StartApp();
        StartGame(world.App());
        loader = world.App().GetScene().FindObjectOfType<SceneLoader>();
        ASSERT_TRUE(loader);
        bar = loader->targetFillImage;
        ASSERT_TRUE(bar);
    }
    // Steps until the game scene has taken over, recording the bar's fill before each frame.
    int StepToGameScene(std::vector<float>& fills, int maxFrames = 600) {
        int frames = 0;
        while (!GameBrain::Instance() && frames < maxFrames) {
            if (bar) fills.push_back(bar->fillAmount);
            world.App().Step();
            ++frames;
        }
        return frames;
    }

    TestSupport::GameWorld world;
    SceneLoader* loader = nullptr;
    Engine::Ref<Engine::Image> bar;
};

TEST_F(BootTest, TheBarRisesForAtLeastNineTenthsOfASecondThenTheGameSceneTakesOver) {
    Engine::Log::Capture capture;
    Start();
    std::vector<float> fills;
    const int frames = StepToGameScene(fills);
    ASSERT_TRUE(GameBrain::Instance()) << "no game scene after " << frames << " frames; bar " << (fills.empty() ? -1.0f : fills.back()) << " roots " << world.App().GetScene().Roots().size() << " " << world.App().GetScene().Roots()[0]->GetName();
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 0u);
    // 0.9 of a second of 1/60 s frames: the bar shows 0.9 at frame 54 at the earliest, and the
    // game scene comes in at the next frame's load step.
    EXPECT_GE(frames, 55);
    EXPECT_LE(frames, 60);
    for (size_t i = 1; i < fills.size(); ++i) {
        EXPECT_GE(fills[i], fills[i - 1]) << "frame " << i;
        if (fills[i] < 1.0f) {
            EXPECT_LE(fills[i] - fills[i - 1], 1.0f / 60.0f + 1e-5f) << "frame " << i;
        }
    }
    EXPECT_EQ(fills.back(), 1.0f);
    // The level the game scene spawned as it came up stays; the boot scene is gone with its loader.
    EXPECT_TRUE(GAME::Scripts::LevelSenario::Instance());
    EXPECT_FALSE(world.App().GetScene().FindObjectOfType<SceneLoader>());
}

TEST_F(BootTest, ALongFrameMovesTheBarByThatFrameOnlyAndNeverPastTheLoad) {
    Start();
    world.App().Step();  // the loader's first step: the load is planned, nothing read yet
    const float before = bar->fillAmount;
    world.App().Headless().SetFrameDelta(0.25);
    world.App().Step();
    const float after = bar->fillAmount;
    EXPECT_GT(after, before);
    EXPECT_LE(after - before, 0.25f + 1e-5f);
    EXPECT_LT(after, 0.9f) << "a quarter second cannot reach the release point";
    world.App().Headless().SetFrameDelta(1.0 / 60.0);
    std::vector<float> fills;
    StepToGameScene(fills);
    EXPECT_TRUE(GameBrain::Instance());
}

// What the loading screen reads ahead changes nothing of what damaged data does: started from
// the loading screen, the game reports a damaged file as the game scene spawned at once does,
// once, when the game scene comes in.
struct Damage {
    const char* name;
    const char* resource;
    const char* text;       // what replaces `replacing` in the shipped file
    const char* replacing;  // the shipped file's text replaced
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class BootWithDamagedData : public ::testing::TestWithParam<Damage> {
protected:
    // The errors and warnings of a start, with the data folder's own path taken out.
    static std::vector<std::string> Reports(bool fromTheLoadingScreen) {
        const Damage& c = GetParam();
        TestSupport::GameWorld world;
        const auto file = world.DataFolder() / c.resource;
        std::ifstream in(file, std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = content.find(c.replacing);
        EXPECT_NE(at, std::string::npos) << c.resource << " has no " << c.replacing;
        if (at != std::string::npos) content.replace(at, std::string(c.replacing).size(), c.text);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;

        Engine::Log::Capture capture;
        world.StartApp();
        if (fromTheLoadingScreen) {
            StartGame(world.App());
            for (int frame = 0; frame < 600 && world.App().GetScene().FindObjectOfType<SceneLoader>(); ++frame)
                world.App().Step();
            EXPECT_FALSE(world.App().GetScene().FindObjectOfType<SceneLoader>()) << "the game scene never came in";
        } else {
            BootGame(world.App());
        }
        world.App().Step(3);
        std::vector<std::string> reports;
        const std::string folder = world.DataFolder().generic_string();
        for (const Engine::LogEntry& entry : capture.Entries()) {
            if (entry.level != Engine::LogLevel::Error && entry.level != Engine::LogLevel::Warning) continue;
            std::string message = entry.message;
            for (size_t found; (found = message.find(folder)) != std::string::npos;) message.replace(found, folder.size(), "DATA");
            reports.push_back(message);
        }
        return reports;
    }
};

TEST_P(BootWithDamagedData, ReportsWhatTheGameSceneSpawnedAtOnceReports) {
    const std::vector<std::string> atOnce = Reports(false);
    EXPECT_FALSE(atOnce.empty()) << "the damage goes unreported";
    EXPECT_EQ(Reports(true), atOnce);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BootWithDamagedData,
    ::testing::Values(
        Damage{"BrokenCarModel", "Models/Cars/Red_Level1.json", R"({"parts": [ )", "{"},
        Damage{"CarTemplateOfAnUnknownField", "Cars/Red_Level1.json", R"("carColr": "Red")", R"("carColor": "Red")"},
        Damage{"BrokenSettings", "Global Settings.json", R"({ "CarPrefabs": [ )", "{"},
        Damage{"BrokenSoundDefinition", "Sounds/SoundDatas/Merge.json", R"({ "audioName": )", "{"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
