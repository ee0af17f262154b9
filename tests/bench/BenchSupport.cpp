#include "bench/BenchSupport.h"

namespace Bench {

benchmark::Counter MicrosecondsPerIteration() {
    return benchmark::Counter(1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

benchmark::Counter NanosecondsPerIteration() {
    return benchmark::Counter(1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void UseLevel(const TestSupport::GameWorld& world, const std::vector<std::string>& rows, const nlohmann::json& level) {
    using Json = nlohmann::json;
    const int backRow = static_cast<int>(rows.size()) - 1;
    const Json board = {{"name", "Bench_Level"},
                        {"components",
                         {{{"type", "LevelSenario"}},
                          {{"type", "BoardLayout"},
                           {"areas", {{{"rows", rows}, {"spaceColumn", 2.4}, {"spaceRow", 3.4}}}}}}}};
    Json data = {{"levelNameType", "Id"},         {"levelName", "Bench_Level"}, {"prefab", "Levels/Bench_Board"},
                 {"usableColors", {"Red"}},       {"usableTypes", {"Level1"}},  {"emergencyCarStartPoint", {0, backRow}},
                 {"yCoordsSafeAreaStart", backRow}, {"minSpaceCount", {0, 0}},  {"maxMoveCount", 1 << 30}};
    data.merge_patch(level);
    world.WriteData("Levels/Bench_Board", board.dump());
    world.WriteData("Levels/Bench_Level", data.dump());
    world.WriteData("Level Settings", R"({"Levels": ["Levels/Bench_Level"]})");
}

}  // namespace Bench
