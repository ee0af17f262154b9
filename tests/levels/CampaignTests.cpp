// The campaign as the player meets it: every level of "Level Settings", 200 seeded fills each,
// checked by the level checker. The printed table is what a level maker tunes by.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "support/TestSupport.h"
#include "tools/levelcheck/LevelReport.h"

namespace LevelCheck {
namespace {

constexpr double WON_SHARE = 0.9;
// The tutorials are won by every fill.
const std::vector<std::string> TUTORIALS = {"Levels/Level_1", "Levels/Level_2"};

TEST(Campaign, EveryLevelIsWonWithinItsMovesAndNoneFallsFarBehindTheOneBefore) {
    const Engine::LogLevel printLevel = Engine::Log::PrintLevel();
    Engine::Log::SetPrintLevel(Engine::LogLevel::Warning);
    GameFills fills(TestSupport::GameDataFolder());
    CheckOptions options;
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
