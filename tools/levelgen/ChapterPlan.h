#pragma once
// ChapterPlan: what levelgen is asked to make, read from a JSON file. A plan lists groups of
// levels; every level of a group is drawn from the same recipe:
//   { "firstLevel": 31, "candidates": 40, "levels": [ {
//       "count": 3, "columns": 5, "rows": 7,
//       "usableColors": ["Red", "Blue"], "usableTypes": ["Level1", "Level2"],
//       "minSpaceCount": [3, 6], "yCoordsSafeAreaStart": 4,
//       "maxMoveCount": 15 | "moveMargin": 3,
//       "ambulanceColumn": 2, "noEntry": 1, "patrols": 1, "roadCars": 1,
//       "secondArea": {"rows": 3, "cars": 4}, "placedCars": 2, "cameraFreeRows": 2,
//       "levelNameType": "Name", "levelName": "Harbour Run", "noviceShare": [0.2, 0.8] } ] }
// Level numbers run on from firstLevel (1) in the order of the groups. A group's fields, and
// what a missing one means:
//   count                 levels made from it (1)
//   columns, rows         the first area's size (required)
//   usableColors/Types    as the level file (required)
//   minSpaceCount         as the level file ([0, 0])
//   yCoordsSafeAreaStart  as the level file (rows - 3: the ambulance's two rows stay free)
//   maxMoveCount          the moves, fixed; or
//   moveMargin            moves = the median plan, rounded up, plus this (one of the two)
//   ambulanceColumn       (drawn among the columns with a slot on either side)
//   noEntry               "#" slots drawn among the fillable ones (0)
//   patrols               cone carts on the row ahead of the ambulance's, beside its column, at
//                         most one a side; a board without room for them is dropped (0)
//   roadCars              road cars across the exit road (0)
//   secondArea            a second area of `rows` rows with `cars` cars drawn into it (none)
//   placedCars            cars placed in the first area, on slots the fill would give cars (0)
//   cameraFreeRows        front rows of the first area whose slots stop the camera following
//                         the ambulance, so a tall board stays in view at its end (0)
//   levelNameType         as the level file ("Id"); "Name" and "Bonus" need a levelName and a
//   levelName             group of one level
//   noviceShare           [low, high]: only boards a novice wins that often (any)
#include <filesystem>
#include <string>
#include <vector>

#include "core/Enums.h"

namespace LevelGen {

struct SecondAreaPlan {
    int rows = 0;
    int cars = 0;
};

struct LevelPlan {
    int columns = 0;
    int rows = 0;
    std::vector<Enum_CarColor> colors;
    std::vector<Enum_CarType> types;
    int minSpaceLow = 0;
    int minSpaceHigh = 0;
    int safeAreaStart = 0;
    // Fixed moves, or (tuneMoves) the margin over the median plan.
    int maxMoveCount = 0;
    bool tuneMoves = false;
    int moveMargin = 0;
    // -1: drawn.
    int ambulanceColumn = -1;
    int noEntry = 0;
    int patrols = 0;
    int roadCars = 0;
    SecondAreaPlan secondArea;
    int placedCars = 0;
    int cameraFreeRows = 0;
    Enum_LevelType nameType = Enum_LevelType::Id;
    // Empty for an Id level: it is named after its number.
    std::string name;
    double noviceLow = 0.0;
    double noviceHigh = 1.0;
};

struct ChapterPlan {
    int firstLevel = 1;
    // Boards drawn for a level before it is given up.
    int candidates = 30;
    // One per level, groups unrolled.
    std::vector<LevelPlan> levels;

    // Throws a DataError naming the file and field of what is wrong.
    static ChapterPlan Read(const std::filesystem::path& file);
};

}  // namespace LevelGen
