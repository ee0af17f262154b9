#pragma once
// LevelSettings: the ordered list of levels ("Level Settings"). The list order is the play
// order; each entry names a level's data file.
#include <memory>
#include <vector>

#include "core/LevelData.h"

namespace Quillmoor::Core {

struct LevelSettings {
    static constexpr const char* RESOURCE_NAME = "Level Settings";

    std::vector<std::shared_ptr<const Level::LevelData>> Levels;

    static LevelSettings Read(const Engine::DataReader& r);
};

}  // namespace Quillmoor::Core
