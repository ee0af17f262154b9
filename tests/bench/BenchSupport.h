#pragma once
// What the benchmarks share: the per-iteration time counter and a game booted on a level of
// one area written as rows of cell codes (front line first).
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json_fwd.hpp>

#include "support/TestSupport.h"

namespace Bench {

// Microseconds of CPU time per iteration: (1e-6 × iterations / cpu seconds)⁻¹.
benchmark::Counter MicrosecondsPerIteration();
// Nanoseconds of CPU time per iteration.
benchmark::Counter NanosecondsPerIteration();

// Makes the game's only level a board of one area of these rows, spaced as the shipped boards
// are; `level` patches the level's data (red Level1 cars, the ambulance at the back left,
// plenty of moves unless it says otherwise).
void UseLevel(const TestSupport::GameWorld& world, const std::vector<std::string>& rows, const nlohmann::json& level);

}  // namespace Bench
