#pragma once
// Navigation: the navigation data in use. A level swaps its own in when it loads.
#include <memory>
#include <vector>

#include "engine/nav/NavMeshData.h"

namespace Engine {

class Navigation {
public:
    void RemoveAllData() { data.clear(); }
    void AddData(std::shared_ptr<const NavMeshData> mesh) {
        if (mesh) data.push_back(std::move(mesh));
    }
    const std::vector<std::shared_ptr<const NavMeshData>>& Data() const { return data; }

private:
    std::vector<std::shared_ptr<const NavMeshData>> data;
};

}  // namespace Engine
