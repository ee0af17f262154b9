// The soak bot on the shipped campaign: long seeded runs that must end without an invariant
// break, the same seed giving the same run, and the short runs that broke the game before the
// faults they found were mended. A failure prints the seed, the break, the board and the last
// actions; `scripts/soak --replay` with the written log plays it again.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/soak/SoakBot.h"

#ifndef SG_SOAK_LEVELS
#define SG_SOAK_LEVELS 300
#endif

namespace {

struct SoakCase {
    const char* what;
    uint64_t seed;
    int start;  // the level index of the first launch
    int levels;
    uint64_t frames = 0;  // a limit, a little past where the fault showed (0: none)
};

// Plays the case and fails with everything needed to replay it.
void Soak(const SoakCase& c) {
    Engine::Log::SetPrintLevel(Engine::LogLevel::Error);
    Soak::SoakBot bot(c.seed, c.start);
    if (bot.Run(c.levels, c.frames)) return;
    const std::string file = "soak-" + std::to_string(c.seed) + ".log";
    std::ofstream(file) << bot.Report(c.levels);
    const Soak::Break& b = bot.Breaks().front();
    ADD_FAILURE() << c.what << ": seed " << c.seed << " start " << c.start << ", frame " << b.frame << ", level "
                  << b.level << ": " << b.message << "\n"
                  << b.board << "last actions:\n"
                  << bot.LogTail(50) << "whole log: " << file;
}

// Several seeds, each from another point of the campaign, SG_SOAK_LEVELS decided levels in all.
TEST(Soak, TheCampaignPlaysWithoutABreak) {
    const int seeds = 6;
    for (int i = 0; i < seeds; ++i)
        Soak({"campaign", 1000u + static_cast<uint64_t>(i), i * 5, SG_SOAK_LEVELS / seeds});
}

TEST(Soak, ASeedReplaysTheSameRun) {
    Engine::Log::SetPrintLevel(Engine::LogLevel::Error);
    std::vector<std::string> first;
    for (int run = 0; run < 2; ++run) {
        Soak::SoakBot bot(77, 2);
        bot.Run(4, 3000);
        if (run == 0) {
            first = bot.ActionLog();
            const Soak::SoakBot::Replay replay = Soak::SoakBot::ReadReplay(bot.Report(4));
            EXPECT_GE(bot.GetFigures().played, 1);
            EXPECT_EQ(replay.seed, 77u);
            EXPECT_EQ(replay.start, 2);
            EXPECT_EQ(replay.levels, 4);
            EXPECT_EQ(replay.actions, first);
        } else {
            EXPECT_EQ(bot.ActionLog(), first);
        }
    }
    EXPECT_GT(first.size(), 100u);
}

// Short runs that broke before their fault was mended, one row per fault.
TEST(Soak, TheRunsThatFoundAFaultPlayThrough) {
    const SoakCase cases[] = {
        // The ambulance crossed into the second area, yet the first area's front slot still held it.
        {"crossing into the second area", 10, 2, 2, 1000},
        // A car's move ended while the player moved the ambulance, which then drove a path on top
        // of its own move and ended up in two slots.
        {"a drive on top of the player's move of the ambulance", 3, 8, 2, 6000},
        {"a drive on top of the player's move of the ambulance, sideways", 2, 13, 2, 2500},
        // The first tutorial's step 1 opened the slot the ambulance was driving into; the listed
        // car moved in under it.
        {"a tutorial's unlock under a running drive", 1, 0, 3, 1400},
        // A merge's end let go of the slot its swiped car had left, which the ambulance had taken
        // as its way meanwhile; the merged car then moved in under it.
        {"a merge's end freed the ambulance's way", 37, 7, 6, 11000},
        // A board change inside a bump of the ambulance started a drive, and the bump's end let go
        // of the ambulance mid-drive: the player moved it off on top of its drive.
        {"a bump's end freed the ambulance in the middle of a drive", 21, 0, 50, 41500},
    };
    for (const SoakCase& c : cases) Soak(c);
}

}  // namespace
