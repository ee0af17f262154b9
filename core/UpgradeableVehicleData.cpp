/*
 * Reads one row of the vehicle table and checks its own level and cost, while UpgradeTables::Check
 * compares the rows with each other.
 */
#include "core/UpgradeableVehicleData.h"

std::string UpgradeableVehicleData::fieldName() const {
    return std::string(Engine::EnumName(vehicleType)) + "_" + std::to_string(level);
}

UpgradeableVehicleData UpgradeableVehicleData::Read(const Engine::DataReader& r) {
    r.OnlyFields({"prefab", "vehicleType", "icon", "level", "upgradeCost", "incomePercent"});
    UpgradeableVehicleData row;
    row.prefab = r.Get<Engine::TemplateRef>("prefab");
    row.vehicleType = r.Get<Enum_UpgradeType>("vehicleType");
    row.icon = r.Get<std::string>("icon", "");
    row.level = r.Get<int>("level");
    row.upgradeCost = r.Get<int>("upgradeCost");
    // Used as a factor on top of the building's income: 0 adds nothing, 1 doubles it.
    row.incomePercent = r.Get<int>("incomePercent");
    if (row.level < 1) r.Field("level").Fail("levels start at 1");
    if (row.upgradeCost < 0) r.Field("upgradeCost").Fail("must not be negative");
    return row;
}
