// The puzzle board's costs on the game scene, with the game's own car templates:
//   fill_puzzle_us_area_10x20        spawning a level whose 10 x 20 area is filled at random
//   check_car_action_us              one swipe that resolves to "busy" (nothing starts)
//   check_car_action_us_move         one swipe that starts a sideways move
//   frame_cpu_us_cars_200_animating  one frame while every pair of cars on a full board bumps
//   frame_cpu_us_cars_{25,100,256}   the same on square boards of that many slots (256: the most
//                                    a board may hold)
//   frame_allocs_idle                heap allocations per frame of a settled full board
// Start-up (copying the data, booting the game, the first frames) is outside every figure.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/AllocationCount.h"
#include "bench/BenchSupport.h"
#include "board/Car.h"
#include "board/LevelSenario.h"
#include "core/LevelBrain.h"
#include "engine/core/Random.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/Tweens.h"
#include "support/TestSupport.h"

namespace {

using GAME::Scripts::CarSlot;
using GAME::Scripts::ICar;
using GAME::Scripts::LevelSenario;
using Json = nlohmann::json;

constexpr int COLUMNS = 10;
constexpr int ROWS = 20;

// A full board of placed cars, red Level1 in even columns and blue Level2 in odd ones, so that
// every car of an even column bumps its right neighbour; when the width is odd, the last
// column alternates by row instead and its cars bump the one behind. The ambulance stands at
// the back left, beside a green Level3 that has no partner. With `openFrontRight` the front
// line's last slot is left empty (and its left neighbour has room to move).
std::vector<std::string> FullBoardRows(int columns, int rows, bool openFrontRight) {
    std::vector<std::string> lines;
    const bool oddLast = columns % 2 == 1;
    for (int y = 0; y < rows; ++y) {
        std::string line;
        for (int x = 0; x < columns; ++x) {
            const int parity = oddLast && x == columns - 1 ? y : x;
            std::string cell = parity % 2 == 0 ? "R1" : "B2";
            if (y == 0 && x == columns - 1 && openFrontRight) cell = "x";
            if (y == rows - 1 && x == 0) cell = "A";
            if (y == rows - 1 && x == 1) cell = "G3";
            line += (x == 0 ? "" : " ") + cell;
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> FullBoardRows(bool openFrontRight) { return FullBoardRows(COLUMNS, ROWS, openFrontRight); }

CarSlot* SlotAt(int x, int y) { return LevelSenario::Instance()->CurrentArea()->SlotAt({x, y}); }

// The level's spawn as a restart does it. Included: the template's objects, the BoardLayout's
// build (reading the rows, 200 slot objects, the area's paint meshes), the fill's checks, the
// ambulance, 195 random cars spawned from the real templates (their Awake: animators, colliders,
// bodies, renderers), the intro slide's tweens and the level events' listeners. Not included:
// destroying the previous level (with the frame's end that forgets its components, as a restart
// has it) and the first frame's Start of the new objects.
void FillPuzzleOfALargeArea(benchmark::State& state) {
    TestSupport::GameWorld world;
    std::vector<std::string> rows(ROWS, ".  .  .  .  .  .  .  .  .  .");
    rows.back() = "A  .  .  .  .  .  .  .  .  .";
    Bench::UseLevel(world, rows,
             {{"usableColors", {"Red", "Blue", "Green", "Yellow"}},
              {"usableTypes", {"Level1", "Level2", "Level3", "Level4"}},
              {"minSpaceCount", {4, 5}}});
    Engine::Random::Seed(7);
    Engine::HeadlessApp& app = world.Boot();
    app.Step(2);
    auto* levels = Quillmoor::Core::Level::LevelBrain::Instance();

    for (auto _ : state) {
        state.PauseTiming();
        app.GetScene().DestroyImmediate(levels->currentLevelObject.Get());
        app.GetScene().FlushDestroyed();  // the scene's lists drop the level's components
        app.GetTweens().Advance();        // frees the intro slides of the destroyed cars
        state.ResumeTiming();
        levels->LoadSameLevel(true, false);
    }
    state.counters["fill_puzzle_us_area_10x20 us"] = Bench::MicrosecondsPerIteration();
    state.counters["fill_puzzle_cars_area_10x20 cars"] =
        static_cast<double>(app.GetScene().FindObjectsOfType<ICar>().size());
}

// A swipe into a neighbour that is busy bumping: the callback is made, the outcomes are checked
// in order and nothing starts, so the same call can repeat.
void CheckCarActionBusy(benchmark::State& state) {
    TestSupport::GameWorld world;
    Bench::UseLevel(world, FullBoardRows(false), Json::object());
    Engine::HeadlessApp& app = world.Boot();
    app.Step(30);  // past the intro slides
    LevelSenario& senario = *LevelSenario::Instance();
    ICar* swiped = SlotAt(0, 0)->myCar.Get();
    senario.CheckCarAction(swiped, {1, 0});  // the bump: both cars stay busy while no frame runs
    if (!swiped->isBusy) state.SkipWithError("the first swipe did not start a bump");

    for (auto _ : state) senario.CheckCarAction(swiped, {1, 0});
    state.counters["check_car_action_us us"] = Bench::MicrosecondsPerIteration();
}

// A swipe into the empty slot beside it: the move's callback, the busy flags, a move spent (the
// counter label rewritten) and the car's move sequence of seven tweens built. Between calls, with
// the timer paused, the move is completed at once and its nodes freed, so the car swings between
// the front line's last two slots.
void CheckCarActionMove(benchmark::State& state) {
    TestSupport::GameWorld world;
    Bench::UseLevel(world, FullBoardRows(true), Json::object());
    Engine::HeadlessApp& app = world.Boot();
    app.Step(30);
    LevelSenario& senario = *LevelSenario::Instance();
    auto* car = dynamic_cast<GAME::Scripts::Car*>(SlotAt(COLUMNS - 2, 0)->myCar.Get());
    if (!car) {
        state.SkipWithError("no car at the front line's second last slot");
        return;
    }

    for (auto _ : state) {
        const bool onTheLeft = car->mySlot->myCoords.x == COLUMNS - 2;
        senario.CheckCarAction(car, {onTheLeft ? 1 : -1, 0});
        state.PauseTiming();
        Engine::Tweens::KillAll(car, true);
        app.GetTweens().Advance();
        const bool moved = (car->mySlot->myCoords.x == COLUMNS - 2) != onTheLeft;
        state.ResumeTiming();
        if (!moved || car->isBusy) {
            state.SkipWithError("the move did not complete between swipes");
            break;
        }
    }
    state.counters["check_car_action_us_move us"] = Bench::MicrosecondsPerIteration();
}

// One headless frame of a full board where every car is in a bump: each even-column car bumps
// its right neighbour (its root clip, the neighbour's shake clip, the emoji's delay) and bumps
// again as soon as both are idle, so the animators, tweens and the kinematic trigger bodies
// that the clips move all have work. The re-swipes of the pairs whose bump ended are included.
// Arguments: the board's columns and rows; the 10 x 20 board keeps the row name it had first.
void FrameWithAnimatingCars(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0));
    const int rows = static_cast<int>(state.range(1));
    TestSupport::GameWorld world;
    Bench::UseLevel(world, FullBoardRows(columns, rows, false), Json::object());
    Engine::HeadlessApp& app = world.Boot();
    app.Step(30);
    if (!LevelSenario::Instance()) {
        state.SkipWithError("the board did not load (see bench.log)");
        return;
    }
    LevelSenario& senario = *LevelSenario::Instance();
    struct Pair {
        ICar* swiped;
        ICar* other;
        Engine::Vec2i direction;
    };
    std::vector<Pair> pairs;
    auto addPair = [&](Engine::Vec2i at, Engine::Vec2i direction) {
        CarSlot* first = SlotAt(at.x, at.y);
        CarSlot* second = SlotAt(at.x + direction.x, at.y + direction.y);
        ICar* swiped = first ? first->myCar.Get() : nullptr;
        ICar* other = second ? second->myCar.Get() : nullptr;
        if (swiped && other && swiped->carType != Enum_CarType::Emergency &&
            other->carType != Enum_CarType::Emergency && swiped->carType != other->carType)
            pairs.push_back({swiped, other, direction});
    };
    const int pairedColumns = columns - columns % 2;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x + 1 < pairedColumns; x += 2) addPair({x, y}, {1, 0});
    if (columns % 2 == 1)
        for (int y = 0; y + 1 < rows; y += 2) addPair({columns - 1, y}, {0, 1});
    auto bumpIdlePairs = [&] {
        int busy = 0;
        for (const Pair& pair : pairs) {
            if (!pair.swiped->isBusy && !pair.other->isBusy) senario.CheckCarAction(pair.swiped, pair.direction);
            busy += pair.swiped->isBusy ? 2 : 0;
        }
        return busy;
    };
    bumpIdlePairs();
    app.Step(5);

    int busyCars = 0;
    for (auto _ : state) {
        busyCars = bumpIdlePairs();
        app.Frame();
    }
    const int slots = columns * rows;
    const bool first = columns == COLUMNS && rows == ROWS;
    const std::string suffix = first ? "200_animating" : std::to_string(slots);
    state.counters["frame_cpu_us_cars_" + suffix + " us"] = Bench::MicrosecondsPerIteration();
    state.counters[first ? "frame_cars_animating cars" : "frame_cars_animating_" + suffix + " cars"] = busyCars;
}

// Heap allocations per headless frame once a full 6 x 10 board has settled: the intro slides
// are over, no car is busy, and the ambulance is walled in, so nothing should need memory.
void IdleFrameAllocations(benchmark::State& state) {
    TestSupport::GameWorld world;
    Bench::UseLevel(world, FullBoardRows(6, 10, false), Json::object());
    Engine::HeadlessApp& app = world.Boot();
    app.StepSeconds(5.0);

    const uint64_t before = Bench::AllocationCount();
    for (auto _ : state) app.Frame();
    const uint64_t made = Bench::AllocationCount() - before;
    state.counters["frame_allocs_idle allocs"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(FillPuzzleOfALargeArea)->Unit(benchmark::kMicrosecond);
BENCHMARK(CheckCarActionBusy)->Unit(benchmark::kMicrosecond);
BENCHMARK(CheckCarActionMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWithAnimatingCars)
    ->Args({COLUMNS, ROWS})
    ->Args({5, 5})
    ->Args({10, 10})
    ->Args({16, 16})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(IdleFrameAllocations)->Unit(benchmark::kMicrosecond);
