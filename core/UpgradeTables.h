#pragma once
// UpgradeTables: lookups in the city's two upgrade tables and their check at load.
//   the row (T, n): the first row whose type is T and whose level is n (null when there is none)
//   the rows of T: every row whose type is T; their count is the highest level of T
// Check: every type's levels run 1..n without gaps or repeats, building rows name building types
// and one vehicle type per building type, vehicle rows name vehicle types, every row has a
// template. A fault throws the reader's DataError naming the row's field.
#include <vector>

#include "core/Enums.h"
#include "core/UpgradeableBuildData.h"
#include "core/UpgradeableVehicleData.h"
#include "engine/assets/DataReader.h"

namespace Quillmoor::Core::Upgrade {

struct UpgradeTables {
    static const UpgradeableBuildData* FindBuild(const std::vector<UpgradeableBuildData>& rows, Enum_UpgradeType type,
                                                 int level);
    static const UpgradeableVehicleData* FindVehicle(const std::vector<UpgradeableVehicleData>& rows,
                                                     Enum_UpgradeType type, int level);
    static int CountBuilds(const std::vector<UpgradeableBuildData>& rows, Enum_UpgradeType type);
    static int CountVehicles(const std::vector<UpgradeableVehicleData>& rows, Enum_UpgradeType type);

    // Coins per hour of a slot at these levels: the building row's income, times (1 + the bonus of
    // the highest vehicle bought). No building, or a building row that is missing, earns nothing.
    static int Income(const std::vector<UpgradeableBuildData>& builds, const std::vector<UpgradeableVehicleData>& vehicles,
                      Enum_UpgradeType buildType, int buildLevel, Enum_UpgradeType vehicleType, int vehicleLevel);

    static bool IsBuildingType(Enum_UpgradeType type);

    // `settings` reads the asset that holds the two lists (fields "UpgradeableBuilds" and
    // "UpgradeableVehicles").
    static void Check(const Engine::DataReader& settings, const std::vector<UpgradeableBuildData>& builds,
                      const std::vector<UpgradeableVehicleData>& vehicles);
};

}  // namespace Quillmoor::Core::Upgrade
