/*
 * Turns one level's data into a LevelData and checks it on the way, tying each complaint to the
 * field at fault. The navmesh is named in the data and loaded here, so the result holds the
 * navigation data itself.
 */
#include "core/LevelData.h"

#include "engine/assets/Assets.h"

namespace Quillmoor::Core::Level {

LevelData LevelData::Read(const Engine::DataReader& r) {
    r.OnlyFields({"levelNameType", "levelName", "prefab", "useNavmesh", "levelNavmesh", "usableColors", "usableTypes",
                  "emergencyCarStartPoint", "yCoordsSafeAreaStart", "minSpaceCount", "maxMoveCount"});
    LevelData level;
    // Comes from the reader and is not a data field, so it is absent from the list above.
    level.dataFile = r.File();
    level.levelNameType = r.Get<Enum_LevelType>("levelNameType");
    level.levelName = r.Get<std::string>("levelName");
    level.prefab = r.Get<Engine::TemplateRef>("prefab");
    if (!level.prefab.IsSet()) r.Field("prefab").Fail("a level needs a template");
    level.useNavmesh = r.Get<bool>("useNavmesh", false);
    const std::string navmesh = r.Get<std::string>("levelNavmesh", "");
    if (!navmesh.empty()) {
        // Without assets to load from, the pointer stays null and a named navmesh fails on the
        // next line.
        if (r.GetAssets()) level.levelNavmesh = r.GetAssets()->Load<Engine::NavMeshData>(navmesh);
        if (!level.levelNavmesh) r.Field("levelNavmesh").Fail("no navigation data named \"" + navmesh + "\"");
    }
    level.usableColors = r.Get<std::vector<Enum_CarColor>>("usableColors");
    level.usableTypes = r.Get<std::vector<Enum_CarType>>("usableTypes");
    level.emergencyCarStartPoint = r.Get<Engine::Vec2i>("emergencyCarStartPoint");
    level.yCoordsSafeAreaStart = r.Get<int>("yCoordsSafeAreaStart");
    level.minSpaceCount = r.Get<Engine::Vec2i>("minSpaceCount", {0, 0});
    level.maxMoveCount = r.Get<int>("maxMoveCount");
    if (level.maxMoveCount < 0) r.Field("maxMoveCount").Fail("must not be negative");
    // With no move the player could do nothing, and the level would end on its own.
    if (level.maxMoveCount == 0) r.Field("maxMoveCount").Fail("a level needs at least one move");
    // The range (2, 5) passes and so does the empty (3, 3), but (4, 2) fails. As y is at least x,
    // testing x alone for a negative is enough.
    if (level.minSpaceCount.x < 0 || level.minSpaceCount.y < level.minSpaceCount.x)
        r.Field("minSpaceCount").Fail("must be a range [x, y) with 0 <= x <= y");
    return level;
}

}  // namespace Quillmoor::Core::Level
