#pragma once
// GlobalSettings ("Global Settings"): the car templates, the city's upgrade tables and the
// for-sale table.
#include <vector>

#include "core/CarPrefabs.h"
#include "core/UpgradeableBuildData.h"
#include "core/UpgradeableVehicleData.h"

namespace Quillmoor::Core {

struct GlobalSettings {
    static constexpr const char* RESOURCE_NAME = "Global Settings";

    std::vector<::CarPrefabs> CarPrefabs;
    std::vector<::CarPrefabs> EmergencyCarPrefabs;
    std::vector<UpgradeableBuildData> UpgradeableBuilds;
    std::vector<UpgradeableVehicleData> UpgradeableVehicles;
    Engine::TemplateRef forSaleTablePrefab;

    static GlobalSettings Read(const Engine::DataReader& r);
};

}  // namespace Quillmoor::Core
