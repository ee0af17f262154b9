#pragma once
// LevelData: one level as authored: its title, its board template and the rules of its random
// fill. Read from a data file under data/Levels/.
#include <memory>
#include <string>
#include <vector>

#include "core/Enums.h"
#include "engine/assets/DataReader.h"
#include "engine/assets/TemplateRef.h"
#include "engine/nav/NavMeshData.h"

namespace Quillmoor::Core::Level {

struct LevelData {
    Enum_LevelType levelNameType = Enum_LevelType::Id;
    std::string levelName;
    Engine::TemplateRef prefab;
    bool useNavmesh = false;
    std::shared_ptr<const Engine::NavMeshData> levelNavmesh;
    std::vector<Enum_CarColor> usableColors;
    std::vector<Enum_CarType> usableTypes;
    Engine::Vec2i emergencyCarStartPoint{0, 0};
    int yCoordsSafeAreaStart = 0;
    Engine::Vec2i minSpaceCount{0, 0};
    int maxMoveCount = 0;
    // The file it was read from, as messages name it ("data/Levels/Level_1.json").
    std::string dataFile;

    static LevelData Read(const Engine::DataReader& r);
};

}  // namespace Quillmoor::Core::Level
