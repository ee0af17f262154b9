/*
 * Supplies inverted rate counters and a default one-area level whose data each benchmark can
 * override.
 */
#include "bench/BenchSupport.h"

#include <nlohmann/json.hpp>

namespace Bench {

benchmark::Counter MicrosecondsPerIteration() {
    // 2000 iterations in 0.01 s give 1e-6 * 2000 / 0.01 = 0.2, inverted to 5.
    return benchmark::Counter(1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

benchmark::Counter NanosecondsPerIteration() {
    return benchmark::Counter(1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void UseLevel(const TestSupport::GameWorld& world, const std::vector<std::string>& rows, const nlohmann::json& level) {
    const int backRow = static_cast<int>(rows.size()) - 1;
    nlohmann::json data = {{"emergencyCarStartPoint", {0, backRow}}, {"minSpaceCount", {0, 0}}, {"maxMoveCount", 1 << 30}};
    // Patched last so the caller's keys win; arrays are replaced whole.
    data.merge_patch(level);
    world.UseOneAreaLevel("Bench", {{"rows", rows}}, data);
}

}  // namespace Bench
