#pragma once
// PoolObjectData: the definition of one pool, a data asset in "PoolObject/Datas/":
//   { "poolName": "CoinImage", "prefab": "UI/CoinImage", "spawnCount": 6,
//     "isLimited": false, "maxCount": 0 }
// poolName must be the name of an Enum_PoolObject member; spawnCount copies are made at
// start-up; a limited pool never holds more than maxCount copies (handed out and waiting
// together), but its start-up copies are all made even when spawnCount is larger.
// (The authoring tool also stores an editor flag, inWindowEditor; nothing at run time reads it.)
#include <string>

#include "engine/assets/DataReader.h"
#include "engine/assets/TemplateRef.h"

namespace Quillmoor::Core::Pool {

struct PoolObjectData {
    std::string poolName;
    Engine::TemplateRef prefab;
    int spawnCount = 0;
    bool isLimited = false;
    int maxCount = 0;
    bool inWindowEditor = false;

    static PoolObjectData Read(const Engine::DataReader& r);
};

}  // namespace Quillmoor::Core::Pool
