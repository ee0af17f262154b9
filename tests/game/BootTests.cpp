// The boot loading screen: the bar follows the game scene's load, never runs ahead of it and
// lets the game scene in once it shows 0.9.
#include <gtest/gtest.h>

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

}  // namespace
