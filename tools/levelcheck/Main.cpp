// levelcheck: checks levels against many seeded fills of the real game.
//   levelcheck Levels/Level_7 [more levels]   the levels named
//   levelcheck --all                          every level of "Level Settings", in play order
//   --seeds N (200)  --first-seed S (1)  --threads T (2)  --data DIR (the game's data folder)
//   --plan SEED      prints that seed's board and plan, swipe by swipe, for each level named
//   --curve          every level of "Level Settings" as one table, and the difficulty curve drawn
//   --curve-png FILE where the curve goes (docs/difficulty-curve.png of the source folder)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/SavePng.h"
#include "tools/levelcheck/DifficultyCurve.h"
#include "tools/levelcheck/LevelReport.h"

namespace {

void Usage() {
    std::cerr << "usage: levelcheck [--seeds N] [--first-seed S] [--threads T] [--data DIR] [--plan SEED]\n"
                 "                  (--all | --curve [--curve-png FILE] | Levels/Level_N ...)\n";
}

}  // namespace

int main(int argc, char** argv) {
    LevelCheck::CheckOptions options;
    std::string dataDir = SG_DATA_DIR;
    std::vector<std::string> levels;
    bool all = false;
    bool curve = false;
    std::filesystem::path curvePng = std::filesystem::path(SG_DATA_DIR).parent_path() / "docs" / "difficulty-curve.png";
    long long planSeed = -1;
    bool failed = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--all") all = true;
        else if (arg == "--curve") curve = all = true;
        else if (arg == "--curve-png") curvePng = value();
        else if (arg == "--seeds") options.seeds = std::atoi(value().c_str());
        else if (arg == "--first-seed") options.firstSeed = std::strtoull(value().c_str(), nullptr, 10);
        else if (arg == "--threads") options.threads = std::atoi(value().c_str());
        else if (arg == "--data") dataDir = value();
        else if (arg == "--plan") planSeed = std::atoll(value().c_str());
        else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            Usage();
            return 2;
        } else levels.push_back(arg);
    }
    if ((levels.empty() && !all) || options.seeds <= 0) {
        Usage();
        return 2;
    }
    // The game talks a lot while it loads levels; only its warnings and errors are shown.
    Engine::Log::SetPrintLevel(Engine::LogLevel::Warning);
    const auto began = std::chrono::steady_clock::now();
    try {
        LevelCheck::GameFills fills(dataDir);
        if (all) {
            const std::vector<std::string> listed = fills.LevelNames();
            levels.insert(levels.begin(), listed.begin(), listed.end());
        }
        if (planSeed >= 0) {
            for (const std::string& level : levels) {
                const LevelCheck::FilledBoard board = fills.Load(level, static_cast<uint64_t>(planSeed));
                std::cout << level << ", seed " << planSeed << "\n"
                          << LevelCheck::FormatPlan(board, LevelCheck::FindPlan(board, options.search)) << "\n";
            }
            return 0;
        }
        // A level that cannot be filled is named and the others are checked all the same.
        std::vector<LevelCheck::LevelResult> results;
        for (const std::string& level : levels) {
            try {
                results.push_back(LevelCheck::CheckLevel(fills, level, options));
            } catch (const std::exception& error) {
                std::cerr << "levelcheck: " << error.what() << "\n";
                failed = true;
            }
        }
        if (curve) {
            std::cout << LevelCheck::FormatCurve(results);
            if (!Engine::SavePng(curvePng, LevelCheck::DrawCurve(results))) return 1;
            std::cout << "curve: " << curvePng.string() << "\n";
        } else {
            std::cout << LevelCheck::FormatReport(results, options);
        }
    } catch (const std::exception& error) {
        std::cerr << "levelcheck: " << error.what() << "\n";
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("checked in %.1f s\n", seconds);
    return failed ? 1 : 0;
}
