#pragma once
// NavMeshData: walkable triangles that a level may bring for its walkers. Read from a data file:
// { "vertices": [[x, y, z], ...], "triangles": [i0, i1, i2, ...] }.
#include <vector>

#include "engine/assets/DataReader.h"

namespace Engine {

struct NavMeshData {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;

    static NavMeshData Read(const DataReader& r);
};

}  // namespace Engine
