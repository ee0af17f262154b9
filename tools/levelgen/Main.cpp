// levelgen: makes levels from a chapter plan (see ChapterPlan.h), each board kept only when the
// level checker wins enough of its fills.
//   levelgen --plan FILE --out DIR [--seed S (1)] [--fills N (200)] [--threads T (2)] [--data DIR]
// Writes Level_N.json and Board_N.json into DIR; the same plan and seed give the same files.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "tools/levelgen/LevelGenerator.h"

namespace {

void Usage() {
    std::fprintf(stderr, "usage: levelgen --plan FILE --out DIR [--seed S] [--fills N] [--threads T] [--data DIR]\n");
}

// Prints one line per level on stdout. A level not kept has no result worth showing, so it gets
// the counts of why its candidates fell, and the unfit reason follows after a semicolon only when
// there is one.
void PrintLevel(const LevelGen::GeneratedLevel& level, double seconds) {
    if (!level.kept) {
        std::printf("%-9s not kept: %d candidates (%d unfit, %d repeats, %d too hard, %d off the novice share)%s%s\n",
                    level.Name().c_str(), level.candidates, level.unfit, level.repeats, level.tooHard, level.offNovice,
                    level.unfitReason.empty() ? "" : "; ", level.unfitReason.c_str());
        return;
    }
    const LevelCheck::LevelResult& r = level.result;
    // NoviceShare is a fraction and is printed as a percentage, so 0.25 shows as 25%. The seconds
    // cover making the level and, as main calls it, writing its files too.
    std::printf("%-9s %dx%d  candidate %d  moves %d  won %zu/%zu  median %.1f  spread %.1f  spare %.1f  novice %.0f%%  %.1f s\n",
                level.Name().c_str(), r.columns, r.rows, level.candidates, r.maxMoves, r.Won(), r.seeds.size(), r.Median(),
                r.Spread(), r.Spare(), 100.0 * r.NoviceShare(), seconds);
}

}  // namespace

int main(int argc, char** argv) {
    LevelGen::GenerateOptions options;
    std::filesystem::path planFile, outDir, dataDir = SG_DATA_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the current option and moves i onto it, so the loop's own ++i
        // then lands on the next option. With "--seed 7 --fills 50", i goes from 1 to 2 here and
        // the loop carries it to 3. An option that ends the command line has no value and exits
        // with 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--plan") planFile = value();
        else if (arg == "--out") outDir = value();
        else if (arg == "--seed") options.seed = std::strtoull(value().c_str(), nullptr, 10);
        else if (arg == "--fills") options.fills = std::atoi(value().c_str());
        else if (arg == "--threads") options.threads = std::atoi(value().c_str());
        else if (arg == "--data") dataDir = value();
        else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else {
            Usage();
            return 2;
        }
    }
    // atoi gives 0 for text that is not a number, so "--fills abc" is refused here along with zero
    // and negative counts.
    if (planFile.empty() || outDir.empty() || options.fills <= 0) {
        Usage();
        return 2;
    }
    // The game talks a lot while it loads levels; only its warnings and errors are shown.
    Engine::Log::SetPrintLevel(Engine::LogLevel::Warning);
    // A steady clock does not jump when the system time is set, so the durations and the rate
    // below stay meaningful.
    const auto began = std::chrono::steady_clock::now();
    auto since = [](std::chrono::steady_clock::time_point from) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    };
    size_t kept = 0;
    int candidates = 0;
    try {
        const LevelGen::ChapterPlan plan = LevelGen::ChapterPlan::Read(planFile);
        LevelGen::LevelGenerator generator(dataDir, options);
        for (size_t i = 0; i < plan.levels.size(); ++i) {
            const auto levelBegan = std::chrono::steady_clock::now();
            const LevelGen::GeneratedLevel level = generator.Make(plan, i);
            candidates += level.candidates;
            if (level.kept) {
                // Each kept level is written before the next is made, so an exception on a later
                // one leaves the earlier files in place.
                LevelGen::LevelGenerator::Write(level, outDir);
                ++kept;
            }
            PrintLevel(level, since(levelBegan));
            // Output to a pipe or file is buffered in blocks; flushing shows each level as it
            // finishes, which matters when one takes long.
            std::fflush(stdout);
        }
        const double seconds = since(began);
        // The rate counts kept levels only: 3 kept in 90 s prints 2.0 a minute. Zero elapsed time
        // prints 0.0 instead of dividing by it.
        std::printf("kept %zu of %zu levels, %d candidates tried, %.1f s, %.1f levels a minute\n", kept, plan.levels.size(),
                    candidates, seconds, seconds > 0 ? 60.0 * static_cast<double>(kept) / seconds : 0.0);
        // The exit code is 0 when every level was kept, 1 when some were not or an exception ended
        // the run, and 2 for a wrong command line.
        return kept == plan.levels.size() ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "levelgen: %s\n", error.what());
        return 1;
    }
}
