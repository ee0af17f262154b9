// The level checker's search:
//   levelcheck_fills_per_second   fills of Level_20 searched for a plan, per second of CPU time
// The fills (seeds 1 to 20) come from the game through GameFills before the clock runs; timed is
// FindPlan alone, on one thread, with the checker's own search options.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "support/TestSupport.h"
#include "tools/levelcheck/FilledBoard.h"
#include "tools/levelcheck/GameFills.h"
#include "tools/levelcheck/PlanSearch.h"

namespace {

constexpr const char* LEVEL = "Levels/Level_20";
constexpr uint64_t SEEDS = 20;

void LevelCheckFills(benchmark::State& state) {
    LevelCheck::GameFills fills(TestSupport::GameDataFolder());
    std::vector<LevelCheck::FilledBoard> boards;
    boards.reserve(SEEDS);
    for (uint64_t seed = 1; seed <= SEEDS; ++seed) boards.push_back(fills.Load(LEVEL, seed));

    size_t searched = 0;
    for (auto _ : state)
        for (const LevelCheck::FilledBoard& board : boards) {
            const LevelCheck::Plan plan = LevelCheck::FindPlan(board);
            benchmark::DoNotOptimize(plan.won);
            ++searched;
        }
    state.counters["levelcheck_fills_per_second fills/s"] =
        benchmark::Counter(static_cast<double>(searched), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(LevelCheckFills)->Unit(benchmark::kMillisecond);
