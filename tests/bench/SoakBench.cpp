// The game's memory over a long play, the soak bot playing the campaign as an impatient player:
//   soak_rss_mb_growth_per_1000_levels   resident memory of the game and the bot after 400
//                                        decided levels less that after 100, per 1,000 levels
// The two runs are the soak runner's, with one seed: a run is the same frame for frame however
// long it lasts, so the shorter one ends where the longer one passes its 100th level. The bot
// keeps only its last 1,000 actions, so what grows is the game's. The runner gives the
// allocator's free pages back before it reads its memory: without that the figure follows the
// busiest level played so far, not what is still held.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr int WARM_LEVELS = 100;
constexpr int LONG_LEVELS = 400;
constexpr const char* SEED = "4242";

// The soak runner's resident memory at the end of a run of `levels` levels, in KiB.
long ResidentAtEndKiB(int levels) {
    const std::string command = std::string(SG_SOAK_BINARY) + " " + std::to_string(levels) + " --seed " + SEED;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot start " + command);
    long resident = -1;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        long peak = 0, start = 0, end = 0;
        if (std::sscanf(line, "memory: peak RSS %ld KiB, RSS at start %ld KiB, at end %ld KiB", &peak, &start, &end) == 3)
            resident = end;
    }
    const int status = pclose(pipe);
    if (status != 0 || resident < 0) throw std::runtime_error(command + " did not finish cleanly");
    return resident;
}

void SoakMemoryGrowth(benchmark::State& state) {
    for (auto _ : state) {
        try {
            const long warm = ResidentAtEndKiB(WARM_LEVELS);
            const long longer = ResidentAtEndKiB(LONG_LEVELS);
            const double perLevelMb = static_cast<double>(longer - warm) / 1024.0 / (LONG_LEVELS - WARM_LEVELS);
            state.counters["soak_rss_mb_growth_per_1000_levels MB"] = perLevelMb * 1000.0;
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
        }
    }
}

}  // namespace

BENCHMARK(SoakMemoryGrowth)->Iterations(1)->Unit(benchmark::kSecond);
