// The puzzle board's costs on the game scene, with the game's own car templates:
//   fill_puzzle_us_area_10x20        spawning a level whose 10 x 20 area is filled at random
//   check_car_action_us              one swipe that resolves to "busy" (nothing starts)
//   check_car_action_us_move         one swipe that starts a sideways move
//   frame_cpu_us_cars_200_animating  one frame while every pair of cars on a full board bumps
// Start-up (copying the data, booting the game, the first frames) is outside every figure.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/BenchSupport.h"
#include "board/Car.h"
#include "board/LevelSenario.h"
#include "core/LevelBrain.h"
#include "engine/core/Random.h"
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
// every car of an even column bumps its right neighbour. The ambulance stands at the back left,
// beside a green Level3 that has no partner. With `openFrontRight` the front line's last slot
// is left empty (and its left neighbour has room to move).
std::vector<std::string> FullBoardRows(bool openFrontRight) {
    std::vector<std::string> rows;
    for (int y = 0; y < ROWS; ++y) {
        std::string row;
        for (int x = 0; x < COLUMNS; ++x) {
            std::string cell = x % 2 == 0 ? "R1" : "B2";
            if (y == 0 && x == COLUMNS - 1 && openFrontRight) cell = "x";
            if (y == ROWS - 1 && x == 0) cell = "A";
            if (y == ROWS - 1 && x == 1) cell = "G3";
            row += (x == 0 ? "" : " ") + cell;
        }
        rows.push_back(row);
    }
    return rows;
}

CarSlot* SlotAt(int x, int y) { return LevelSenario::Instance()->CurrentArea()->SlotAt({x, y}); }

// The level's spawn as a restart does it. Included: the template's objects, the BoardLayout's
// build (reading the rows, 200 slot objects, the area's paint meshes), the fill's checks, the
// ambulance, 195 random cars spawned from the real templates (their Awake: animators, colliders,
// bodies, renderers), the intro slide's tweens and the level events' listeners. Not included:
// destroying the previous level and the first frame's Start of the new objects.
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
        app.GetTweens().Advance();  // frees the intro slides of the destroyed cars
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
void FrameWithAnimatingCars(benchmark::State& state) {
    TestSupport::GameWorld world;
    Bench::UseLevel(world, FullBoardRows(false), Json::object());
    Engine::HeadlessApp& app = world.Boot();
    app.Step(30);
    LevelSenario& senario = *LevelSenario::Instance();
    struct Pair {
        ICar* swiped;
        ICar* other;
    };
    std::vector<Pair> pairs;
    for (int y = 0; y < ROWS; ++y)
        for (int x = 0; x + 1 < COLUMNS; x += 2) {
            ICar* swiped = SlotAt(x, y)->myCar.Get();
            ICar* other = SlotAt(x + 1, y)->myCar.Get();
            if (swiped && other && swiped->carType != Enum_CarType::Emergency &&
                other->carType != Enum_CarType::Emergency && swiped->carType != other->carType)
                pairs.push_back({swiped, other});
        }
    auto bumpIdlePairs = [&] {
        int busy = 0;
        for (const Pair& pair : pairs) {
            if (!pair.swiped->isBusy && !pair.other->isBusy) senario.CheckCarAction(pair.swiped, {1, 0});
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
    state.counters["frame_cpu_us_cars_200_animating us"] = Bench::MicrosecondsPerIteration();
    state.counters["frame_cars_animating cars"] = busyCars;
}

}  // namespace

BENCHMARK(FillPuzzleOfALargeArea)->Unit(benchmark::kMicrosecond);
BENCHMARK(CheckCarActionBusy)->Unit(benchmark::kMicrosecond);
BENCHMARK(CheckCarActionMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWithAnimatingCars)->Unit(benchmark::kMicrosecond);
