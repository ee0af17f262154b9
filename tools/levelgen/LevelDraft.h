#pragma once
// LevelDraft: one board drawn from a level's recipe, and the two files the game reads it from,
// written the way the shipped levels are (the same fields, one row of cell codes per line).
// The first area: the ambulance alone in the back row, whose other slots take no car; the row
// ahead keeps its end slots free of random cars; "#" slots drawn among the rest. Patrols run on
// the row ahead of the ambulance's, on slots without random cars, clear of its column and the
// two beside it. Placed cars go where the fill would put random ones; camera-free rows are the
// front ones. A second area has its cars drawn ahead of its back row.
#include <random>
#include <string>
#include <vector>

#include "tools/levelgen/ChapterPlan.h"

namespace LevelGen {

struct PatrolDraft {
    int row = 0;
    int fromColumn = 0;
    int length = 0;
};

struct RoadCarDraft {
    int ahead = 0;
    int speed = 0;
    bool fromLeft = true;
    double start = 0.0;
};

struct LevelDraft {
    LevelPlan plan;
    int maxMoveCount = 0;
    int ambulanceColumn = 0;
    // Per area, row 0 first, each row its cells' codes.
    std::vector<std::vector<std::vector<std::string>>> areas;
    std::vector<PatrolDraft> patrols;
    std::vector<RoadCarDraft> roadCars;

    // The level file of "Levels/<name>", its board "Levels/<board>".
    std::string LevelJson(const std::string& name, const std::string& board) const;
    std::string BoardJson(const std::string& name) const;
};

// A board of the recipe; maxMoveCount is the recipe's (0 when it gives a margin). A patrol that
// finds no room is left out, so the draft may hold fewer than the recipe asks.
LevelDraft DrawLevel(const LevelPlan& plan, std::mt19937_64& random);

}  // namespace LevelGen
