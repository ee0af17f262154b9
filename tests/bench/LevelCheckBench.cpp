// The level checker's search and its players:
//   levelcheck_fills_per_second           fills of Level_20 searched for a plan, per second of CPU time
//   levelcheck_novice_fills_per_second    fills of Level_20 played by the novice bot
//   levelcheck_careful_fills_per_second   fills of Level_20 played by the careful bot
// The fills (seeds 1 to 20) come from the game through GameFills before the clock runs; timed is
// FindPlan (with the checker's own search options) or the bot's game alone, on one thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "tools/levelcheck/CarefulBot.h"
#include "tools/levelcheck/FilledBoard.h"
#include "tools/levelcheck/GameFills.h"
#include "tools/levelcheck/NoviceBot.h"
#include "tools/levelcheck/PlanSearch.h"

namespace {

constexpr const char* LEVEL = "Levels/Level_20";
constexpr uint64_t SEEDS = 20;

std::vector<LevelCheck::FilledBoard> Fills() {
    LevelCheck::GameFills fills(TestSupport::GameDataFolder());
    std::vector<LevelCheck::FilledBoard> boards;
    boards.reserve(SEEDS);
    for (uint64_t seed = 1; seed <= SEEDS; ++seed) boards.push_back(fills.Load(LEVEL, seed));
    return boards;
}

// Every fill played once per round, `play(board, seed)` its result.
template <typename Play>
void PlayFills(benchmark::State& state, const std::string& figure, Play play) {
    const std::vector<LevelCheck::FilledBoard> boards = Fills();
    size_t played = 0;
    for (auto _ : state)
        for (uint64_t seed = 1; seed <= SEEDS; ++seed) {
            benchmark::DoNotOptimize(play(boards[seed - 1], seed));
            ++played;
        }
    state.counters[figure + " fills/s"] = benchmark::Counter(static_cast<double>(played), benchmark::Counter::kIsRate);
}

void LevelCheckFills(benchmark::State& state) {
    PlayFills(state, "levelcheck_fills_per_second",
              [](const LevelCheck::FilledBoard& board, uint64_t) { return LevelCheck::FindPlan(board).won; });
}

void LevelCheckNovice(benchmark::State& state) {
    PlayFills(state, "levelcheck_novice_fills_per_second", LevelCheck::NoviceWins);
}

void LevelCheckCareful(benchmark::State& state) {
    PlayFills(state, "levelcheck_careful_fills_per_second", LevelCheck::CarefulWins);
}

}  // namespace

BENCHMARK(LevelCheckFills)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelCheckNovice)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelCheckCareful)->Unit(benchmark::kMillisecond);
