/*
 * Reads the settings asset from its data. The lists and the template each fall back to an empty
 * value, and the upgrade tables are checked before the result is returned.
 */
#include "core/GlobalSettings.h"

#include "core/UpgradeTables.h"

namespace Quillmoor::Core {

GlobalSettings GlobalSettings::Read(const Engine::DataReader& r) {
    // A field added to the struct has to be named here too.
    r.OnlyFields({"CarPrefabs", "EmergencyCarPrefabs", "UpgradeableBuilds", "UpgradeableVehicles", "forSaleTablePrefab"});
    GlobalSettings settings;
    settings.CarPrefabs = r.Get<std::vector<::CarPrefabs>>("CarPrefabs", {});
    settings.EmergencyCarPrefabs = r.Get<std::vector<::CarPrefabs>>("EmergencyCarPrefabs", {});
    settings.UpgradeableBuilds = r.Get<std::vector<UpgradeableBuildData>>("UpgradeableBuilds", {});
    settings.UpgradeableVehicles = r.Get<std::vector<UpgradeableVehicleData>>("UpgradeableVehicles", {});
    settings.forSaleTablePrefab = r.Get<Engine::TemplateRef>("forSaleTablePrefab", {});
    // Must follow the reads of both tables.
    Upgrade::UpgradeTables::Check(r, settings.UpgradeableBuilds, settings.UpgradeableVehicles);
    return settings;
}

}  // namespace Quillmoor::Core
