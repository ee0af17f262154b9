// The campaign as the player meets it: every level of "Level Settings", seeded fills each,
// checked by the level checker. The printed table is what a level maker tunes by. The fills
// are the first SG_CAMPAIGN_FILLS seeds (40, so that the whole campaign is checked in CI within
// a few minutes); scripts/bench runs it over the 200 the generator keeps levels by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "support/TestSupport.h"
#include "tools/levelcheck/LevelReport.h"

namespace LevelCheck {
namespace {

constexpr double WON_SHARE = 0.9;
constexpr int CI_FILLS = 40;
// The tutorials are won by every fill.
const std::vector<std::string> TUTORIALS = {"Levels/Level_1", "Levels/Level_2"};

TEST(Campaign, EveryLevelIsWonWithinItsMovesAndNoneFallsFarBehindTheOneBefore) {
    const Engine::LogLevel printLevel = Engine::Log::PrintLevel();
    Engine::Log::SetPrintLevel(Engine::LogLevel::Warning);
    GameFills fills(TestSupport::GameDataFolder());
    CheckOptions options;
    const char* fillCount = std::getenv("SG_CAMPAIGN_FILLS");
    options.seeds = fillCount ? std::atoi(fillCount) : CI_FILLS;
    ASSERT_GT(options.seeds, 0) << "SG_CAMPAIGN_FILLS=" << fillCount;
    options.threads = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    std::vector<LevelResult> results;
    for (const std::string& level : fills.LevelNames()) results.push_back(CheckLevel(fills, level, options));
    std::cout << FormatReport(results, options);
    Engine::Log::SetPrintLevel(printLevel);

    for (size_t i = 0; i < results.size(); ++i) {
        const LevelResult& level = results[i];
        SCOPED_TRACE(level.name);
        const bool tutorial = std::find(TUTORIALS.begin(), TUTORIALS.end(), level.name) != TUTORIALS.end();
        if (tutorial) {
            EXPECT_EQ(level.Won(), level.seeds.size());
        } else {
            EXPECT_GE(level.WonShare(), WON_SHARE);
        }
        // A level after the tutorials may be shorter than the one before, but not by half.
        if (i >= TUTORIALS.size()) {
            EXPECT_GE(level.Median(), results[i - 1].Median() / 2.0);
        }
    }
}

}  // namespace
}  // namespace LevelCheck
