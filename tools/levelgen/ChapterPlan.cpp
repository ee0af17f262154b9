/*
 * Turns a plan's JSON file into a flat list of level recipes and checks the numbers the board
 * drawing relies on. Read parses the file, hands each group to ReadLevel and copies the recipe
 * once per level. A file that cannot be read or parsed, or a field that breaks a rule, ends in a
 * DataError instead of a partial plan.
 */
#include "tools/levelgen/ChapterPlan.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "board/BoardModel.h"
#include "engine/assets/DataReader.h"

namespace LevelGen {

namespace {

LevelPlan ReadLevel(const Engine::DataReader& r) {
    r.OnlyFields({"count", "columns", "rows", "usableColors", "usableTypes", "minSpaceCount", "yCoordsSafeAreaStart",
                  "maxMoveCount", "moveMargin", "ambulanceColumn", "noEntry", "patrols", "roadCars", "secondArea",
                  "placedCars", "cameraFreeRows", "levelNameType", "levelName", "noviceShare"});
    LevelPlan level;
    level.columns = r.Get<int>("columns");
    level.rows = r.Get<int>("rows");
    // The ambulance's row and the one ahead of it take the first area's back; the front needs one.
    if (level.rows < 3 || level.columns < 3 || !GAME::Board::BoardArea::Fits(level.columns, level.rows))
        r.Fail("a first area of " + std::to_string(level.columns) + " x " + std::to_string(level.rows) +
               " slots does not fit (at least 3 x 3, at most " + std::to_string(GAME::Board::MAX_SLOTS) + " slots)");
    level.colors = r.Get<std::vector<Enum_CarColor>>("usableColors");
    level.types = r.Get<std::vector<Enum_CarType>>("usableTypes");
    if (level.colors.empty() || level.types.empty()) r.Fail("usableColors and usableTypes need a member each");
    const Engine::Vec2i space = r.Get<Engine::Vec2i>("minSpaceCount", {0, 0});
    level.minSpaceLow = space.x;
    level.minSpaceHigh = space.y;
    // With 7 rows the default is 4, the last row ahead of the ambulance's two (5 and 6).
    level.safeAreaStart = r.Get<int>("yCoordsSafeAreaStart", level.rows - 3);
    level.maxMoveCount = r.Get<int>("maxMoveCount", 0);
    level.tuneMoves = r.Has("moveMargin");
    level.moveMargin = r.Get<int>("moveMargin", 0);
    if (level.moveMargin < 0) r.Fail("moveMargin cannot be below 0");
    // Equal answers mean both fields are given or neither is, and both cases fail.
    if (r.Has("maxMoveCount") == r.Has("moveMargin")) r.Fail("give either maxMoveCount or moveMargin");
    if (r.Has("maxMoveCount") && level.maxMoveCount <= 0) r.Fail("maxMoveCount must be above 0");
    level.ambulanceColumn = r.Get<int>("ambulanceColumn", -1);
    // Checked only when given, because the default -1 stands for a drawn column.
    if (r.Has("ambulanceColumn") && (level.ambulanceColumn < 0 || level.ambulanceColumn >= level.columns))
        r.Fail("ambulanceColumn lies off the board");
    level.noEntry = r.Get<int>("noEntry", 0);
    level.patrols = r.Get<int>("patrols", 0);
    level.roadCars = r.Get<int>("roadCars", 0);
    if (r.Has("secondArea")) {
        const Engine::DataReader second = r.Field("secondArea");
        second.OnlyFields({"rows", "cars"});
        level.secondArea.rows = second.Get<int>("rows");
        // 5 columns and 3 rows leave 5 * 2 = 10 slots for cars. DrawLevel takes a free slot per
        // car without testing for an empty list, so it relies on this limit.
        level.secondArea.cars = second.Get<int>("cars", 0);
        // The back row is where the ambulance crosses in, so the cars go ahead of it.
        if (level.secondArea.rows < 2 || !GAME::Board::BoardArea::Fits(level.columns, level.secondArea.rows) ||
            level.secondArea.cars < 0 || level.secondArea.cars > level.columns * (level.secondArea.rows - 1))
            second.Fail("needs at least 2 rows and room for its cars ahead of its back row");
    }
    level.placedCars = r.Get<int>("placedCars", 0);
    // The fill gives cars to the rows up to the safe area's start, less the ambulance's two rows.
    const int carRows = std::min(level.safeAreaStart + 1, level.rows - 2);
    // One slot is held back because DrawLevel never uses the one straight ahead of the ambulance's
    // start. With 5 columns, 7 rows and a safe area start of 4, carRows is min(5, 5) = 5 and at
    // most 5 * 5 - 1 = 24 slots can be asked for. No-entry slots are counted as if they all fell
    // in these rows, so the placed cars find room even in the worst draw.
    if (level.placedCars < 0 || level.placedCars + level.noEntry > level.columns * carRows - 1)
        r.Fail("placedCars and noEntry need more slots than the rows that take cars have");
    level.cameraFreeRows = r.Get<int>("cameraFreeRows", 0);
    // These rows get a "c" added to their codes, and the limit keeps it off the ambulance's row
    // and the row the patrols run on.
    if (level.cameraFreeRows < 0 || level.cameraFreeRows > level.rows - 2)
        r.Fail("cameraFreeRows must lie ahead of the ambulance's two rows");
    level.nameType = r.Get<Enum_LevelType>("levelNameType", Enum_LevelType::Id);
    level.name = r.Get<std::string>("levelName", "");
    // True for an Id level with a name and for another type without one.
    if ((level.nameType == Enum_LevelType::Id) != level.name.empty())
        r.Fail("a Name or Bonus level needs a levelName, an Id level is named after its number");
    if (!level.name.empty() && r.Get<int>("count", 1) != 1) r.Fail("a named level is one level: count must be 1");
    if (r.Has("noviceShare")) {
        const Engine::Vec2 share = r.Get<Engine::Vec2>("noviceShare");
        level.noviceLow = share.x;
        level.noviceHigh = share.y;
    }
    return level;
}

}  // namespace

ChapterPlan ChapterPlan::Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw Engine::DataError(file.string(), "", "cannot be read");
    Engine::Json json;
    try {
        json = Engine::Json::parse(in);
    } catch (const Engine::Json::parse_error& error) {
        // Rethrown as a DataError so that the message carries the file's path.
        throw Engine::DataError(file.string(), "", error.what());
    }
    const Engine::DataReader r(json, file.string());
    r.OnlyFields({"firstLevel", "candidates", "levels"});
    ChapterPlan plan;
    plan.firstLevel = r.Get<int>("firstLevel", 1);
    plan.candidates = r.Get<int>("candidates", plan.candidates);
    if (plan.firstLevel < 1 || plan.candidates < 1) r.Fail("firstLevel and candidates must be at least 1");
    r.ForEach("levels", [&](const Engine::DataReader& group) {
        // A count of 0 or below adds no level; a plan left with none fails after the loop.
        const int count = group.Get<int>("count", 1);
        const LevelPlan level = ReadLevel(group);
        for (int i = 0; i < count; ++i) plan.levels.push_back(level);
    });
    if (plan.levels.empty()) r.Fail("no levels");
    return plan;
}

}  // namespace LevelGen
