// The board model's costs, the units of the level checker's search:
//   model_swipe_ns   one swipe's outcome and holds (BoardModel::Swipe) on a copy of a filled
//                    6 x 10 position, over every car and direction as the search tries them
//   model_copy_ns    one copy of that position
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "board/BoardModel.h"
#include "tools/levelcheck/BoardText.h"
#include "tools/levelcheck/FilledBoard.h"
#include "tools/levelcheck/PlanSearch.h"

namespace {

using GAME::Board::BoardModel;

// A fill of a 6 x 10 campaign level: four colours, levels 1 to 4, the back rows kept free.
const std::vector<std::string> FILLED_6X10 = {
    "B2 Y1 Y3 G2 Y1 B4", "G4 .  G3 G4 G2 G3", "R3 .  G3 .  B2 Y2", "G2 .  R1 B2 .  B3", "Y3 Y2 .  Y3 R3 R3",
    "Y1 G3 G2 B3 R4 G3", "R2 Y4 Y4 B2 Y2 .",  ".  Y3 R3 G4 R4 B1", ".  .  .  .  .  .",  ".  .  .  A  .  .",
};
constexpr int MOVES = 17;

// Every car of the position swiped every way.
std::vector<LevelCheck::Swipe> EverySwipe(const BoardModel& position) {
    std::vector<LevelCheck::Swipe> swipes;
    for (int y = 0; y < position.Area().rows; ++y)
        for (int x = 0; x < position.Area().columns; ++x)
            if (position.At({x, y}) != GAME::Board::EMPTY)
                for (const GAME::Board::Coords& direction : GAME::Board::DIRECTIONS) swipes.push_back({{x, y}, direction});
    return swipes;
}

// A swipe leaves holds and a spent move behind, so each one gets a fresh copy; the copies are
// made with the clock stopped, a batch at a time.
void ModelSwipe(benchmark::State& state) {
    const LevelCheck::FilledBoard board = LevelCheck::BoardFromRows({FILLED_6X10}, MOVES);
    const BoardModel start = board.Start();
    const std::vector<LevelCheck::Swipe> swipes = EverySwipe(start);
    std::vector<BoardModel> copies(swipes.size(), start);
    size_t swiped = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(copies.begin(), copies.end(), start);
        state.ResumeTiming();
        for (size_t i = 0; i < swipes.size(); ++i) {
            const GAME::Board::SwipeResult result = copies[i].Swipe(swipes[i].at, swipes[i].direction);
            benchmark::DoNotOptimize(result);
        }
        benchmark::ClobberMemory();
        swiped += swipes.size();
    }
    state.counters["model_swipe_ns ns"] =
        benchmark::Counter(1e-9 * static_cast<double>(swiped), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ModelCopy(benchmark::State& state) {
    const LevelCheck::FilledBoard board = LevelCheck::BoardFromRows({FILLED_6X10}, MOVES);
    BoardModel start = board.Start();
    BoardModel copy;
    benchmark::DoNotOptimize(start);
    for (auto _ : state) {
        copy = start;
        benchmark::DoNotOptimize(copy);
        benchmark::ClobberMemory();
    }
    state.counters["model_copy_ns ns"] = Bench::NanosecondsPerIteration();
}

}  // namespace

BENCHMARK(ModelSwipe);
BENCHMARK(ModelCopy);
