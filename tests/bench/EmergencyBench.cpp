// The ambulance's costs on the game scene, with the game's own templates:
//   path_search_ns_boxed_in   one search that checks all three ways and finds none (the most
//                             slots a search reads; with moves left, nothing else happens)
//   level_ms_60s              a whole level of a minute of game time, simulated headless at 60
//                             frames a second: the level's load, 58 s of waiting cars and their
//                             impatient ambulance, the swipe that opens the lane, the drive, the
//                             win delay, up to the success panel
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/BenchSupport.h"
#include "board/LevelSenario.h"
#include "core/GameBrain.h"
#include "core/LevelBrain.h"
#include "emergency/Emergency.h"
#include "engine/core/Random.h"
#include "engine/time/Clock.h"

namespace {

using GAME::Scripts::LevelSenario;

void PathSearchBoxedIn(benchmark::State& state) {
    TestSupport::GameWorld world;
    Bench::UseLevel(world, {"R1 R1 R1", "R1 R1 R1", "x  A  x"}, {{"emergencyCarStartPoint", {1, 2}}});
    Engine::HeadlessApp& app = world.Boot();
    app.StepSeconds(2.0);  // past the entry drive
    auto* ambulance = dynamic_cast<GAME::Scripts::Emergency*>(LevelSenario::Emergency.Get());
    if (!ambulance || ambulance->isBusy) {
        state.SkipWithError("the ambulance is not waiting in its start slot");
        return;
    }
    for (auto _ : state) ambulance->DetectPath();
    if (ambulance->isMoving) state.SkipWithError("the boxed-in ambulance found a way");
    state.counters["path_search_ns_boxed_in ns"] = Bench::NanosecondsPerIteration();
}

// The board: every column but the ambulance's is full; in its column one car stands in the way
// with room beside it. At 58 s that car is swiped aside and the ambulance drives the four rows.
const std::vector<std::string> MINUTE_ROWS = {
    "R1 x  R1 R1",
    "R1 x  R1 R1",
    "R1 x  R1 R1",
    "R1 R1 x  R1",
    "x  A  x  x",
};

void WholeLevelOfAMinute(benchmark::State& state) {
    double gameSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<TestSupport::GameWorld>();
        Bench::UseLevel(*world, MINUTE_ROWS, {{"emergencyCarStartPoint", {1, 4}}});
        Engine::HeadlessApp& app = world->Boot();
        app.Step(2);
        auto* levels = Quillmoor::Core::Level::LevelBrain::Instance();
        app.GetScene().DestroyImmediate(levels->currentLevelObject.Get());
        const double start = app.GetClock().Time();
        state.ResumeTiming();

        levels->LoadSameLevel(true, false);
        while (app.GetClock().Time() - start < 58.0) app.Frame();
        LevelSenario& senario = *LevelSenario::Instance();
        senario.CheckCarAction(senario.CurrentArea()->SlotAt({1, 3})->myCar.Get(), {1, 0});
        auto& states = Quillmoor::Core::GameBrain::Instance()->GetStateBrain();
        const bool won = app.StepUntil(
            [&] { return std::string(states.CurrentState()->Name()) == "LevelSuccessState"; }, 10 * 60);

        state.PauseTiming();
        gameSeconds = app.GetClock().Time() - start;
        world.reset();
        state.ResumeTiming();
        if (!won) {
            state.SkipWithError("the level was not won");
            break;
        }
    }
    state.counters["level_ms_60s ms"] = benchmark::Counter(
        1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["level_game_seconds s"] = gameSeconds;
}

}  // namespace

BENCHMARK(PathSearchBoxedIn);
BENCHMARK(WholeLevelOfAMinute)->Unit(benchmark::kMillisecond)->Iterations(3);
