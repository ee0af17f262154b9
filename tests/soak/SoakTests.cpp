// The soak bot on the shipped campaign: long seeded runs that must end without an invariant
// break, the same seed giving the same run, the short runs that broke the game before the
// faults they found were mended, and the board's verdict held against the positions the bot
// left behind. A failure prints the seed, the break, the board and the last actions;
// `scripts/soak --replay` with the written log plays it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "board/BoardModel.h"
#include "board/BoardVerdict.h"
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

// Plays the case on the bot and fails with everything needed to replay it.
void Soak(const SoakCase& c, Soak::SoakBot& bot) {
    Engine::Log::SetPrintLevel(Engine::LogLevel::Error);
    if (bot.Run(c.levels, c.frames)) return;
    const std::string file = "soak-" + std::to_string(c.seed) + ".log";
    std::ofstream(file) << bot.Report(c.levels);
    const Soak::Break& b = bot.Breaks().front();
    ADD_FAILURE() << c.what << ": seed " << c.seed << " start " << c.start << ", frame " << b.frame << ", level "
                  << b.level << ": " << b.message << "\n"
                  << b.board << "last actions:\n"
                  << bot.LogTail(50) << "whole log: " << file;
}

void Soak(const SoakCase& c) {
    Soak::SoakBot bot(c.seed, c.start);
    Soak(c, bot);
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

using GAME::Board::BoardModel;
using GAME::Board::BoardVerdict;

// What tells positions apart here: the area in play, the ambulance's state, the moves left and
// every cell as it is (no colour renamed).
std::string RawKey(const BoardModel& position) {
    std::string key{static_cast<char>(position.AreaIndex()), static_cast<char>(position.GetAmbulanceState()),
                    static_cast<char>(position.MovesLeft())};
    const GAME::Board::BoardArea& area = position.Area();
    for (int y = 0; y < area.rows; ++y)
        for (int x = 0; x < area.columns; ++x) key += static_cast<char>(position.At({x, y}));
    return key;
}

// Whether some swipes within the moves left win: depth first over every swipe of every slot
// that spends a move, each position searched once (`searched` keeps the ones that do not win).
// It shares nothing with the plan search on purpose (no renamed colours, no dropped positions,
// no beam), so that a proof that no plan wins is held against a search that takes no shortcut.
bool SomeSwipesWin(const BoardModel& position, std::set<std::string>& searched) {
    if (position.GetOutcome() == GAME::Board::Outcome::Won) return true;
    if (position.Decided() || position.MovesLeft() == 0 || !searched.insert(RawKey(position)).second) return false;
    const GAME::Board::BoardArea& area = position.Area();
    for (int y = 0; y < area.rows; ++y)
        for (int x = 0; x < area.columns; ++x)
            for (const GAME::Board::Coords direction : GAME::Board::DIRECTIONS) {
                BoardModel next = position;
                const GAME::Board::SwipeOutcome outcome = next.Play({x, y}, direction);
                const bool spent = outcome == GAME::Board::SwipeOutcome::Move || outcome == GAME::Board::SwipeOutcome::Merge ||
                                   outcome == GAME::Board::SwipeOutcome::Vanish;
                if (spent && SomeSwipesWin(next, searched)) return true;
            }
    return false;
}

std::string Describe(const Soak::SettledPosition& p) {
    const BoardModel& position = p.model;
    std::string text = "level " + std::to_string(p.level) + ", area " + std::to_string(position.AreaIndex()) + ", " +
                       std::to_string(position.MovesLeft()) + " moves left (cell codes, front line first):\n";
    const GAME::Board::BoardArea& area = position.Area();
    for (int y = 0; y < area.rows; ++y) {
        for (int x = 0; x < area.columns; ++x) {
            char code[8];
            std::snprintf(code, sizeof code, " %3d", position.At({x, y}));
            text += code;
        }
        text += "\n";
    }
    return text;
}

// The verdict of every settled position the bot met with few moves left: a board it calls lost
// has no winning swipes by an exhaustive search of its own, and a winnable board's plan wins.
TEST(Soak, TheVerdictsOfPositionsMetInPlayHold) {
    constexpr int MOST_MOVES_LEFT = 8;
    // From the early lots, the middle of the campaign (second lots) and its largest boards.
    const SoakCase runs[] = {
        {"verdicts", 3001, 10, std::max(2, SG_SOAK_LEVELS / 60)},
        {"verdicts", 3002, 60, std::max(2, SG_SOAK_LEVELS / 60)},
        {"verdicts", 3003, 125, std::max(2, SG_SOAK_LEVELS / 60)},
    };
    int positions = 0, noWayLeft = 0, winnable = 0, undecided = 0;
    for (const SoakCase& run : runs) {
        Soak::SoakBot bot(run.seed, run.start);
        Soak(run, bot);
        for (const Soak::SettledPosition& p : bot.SettledPositions()) {
            if (p.model.MovesLeft() > MOST_MOVES_LEFT) continue;
            ++positions;
            BoardVerdict verdict;
            verdict.Start(p.model);
            switch (verdict.Run(std::numeric_limits<size_t>::max())) {
                case BoardVerdict::Verdict::NoWayLeft: {
                    ++noWayLeft;
                    std::set<std::string> searched;
                    EXPECT_FALSE(SomeSwipesWin(p.model, searched))
                        << "seed " << run.seed << ": called lost, but swipes win it: " << Describe(p);
                    break;
                }
                case BoardVerdict::Verdict::Winnable: {
                    ++winnable;
                    BoardModel replay = p.model;
                    for (const GAME::Board::Swipe& s : verdict.Plan()) replay.Play(s.at, s.direction);
                    EXPECT_EQ(replay.GetOutcome(), GAME::Board::Outcome::Won)
                        << "seed " << run.seed << ": the plan does not win: " << Describe(p);
                    break;
                }
                default: ++undecided; break;
            }
        }
    }
    std::printf("verdicts of %d settled positions with up to %d moves left: %d no way left (each searched again), "
                "%d winnable (each plan replayed), %d undecided\n",
                positions, MOST_MOVES_LEFT, noWayLeft, winnable, undecided);
    EXPECT_GT(noWayLeft, 0) << "no lost position was met: the check checked nothing";
}

}  // namespace
