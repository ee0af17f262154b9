/*
 * Reads one row of the building table and checks what can be judged from that row alone; rules
 * that span rows, such as gaps between levels, are left to UpgradeTables::Check.
 */
#include "core/UpgradeableBuildData.h"

std::string UpgradeableBuildData::fieldName() const {
    return std::string(Engine::EnumName(buildType)) + "_" + std::to_string(level);
}

UpgradeableBuildData UpgradeableBuildData::Read(const Engine::DataReader& r) {
    r.OnlyFields({"prefab", "icon", "buildType", "vehicleType", "level", "upgradeCost", "income", "vehicleSlotCount"});
    UpgradeableBuildData row;
    row.prefab = r.Get<Engine::TemplateRef>("prefab");
    row.icon = r.Get<std::string>("icon", "");
    row.buildType = r.Get<Enum_UpgradeType>("buildType");
    row.vehicleType = r.Get<Enum_UpgradeType>("vehicleType");
    row.level = r.Get<int>("level");
    row.upgradeCost = r.Get<int>("upgradeCost");
    row.income = r.Get<int>("income");
    row.vehicleSlotCount = r.Get<int>("vehicleSlotCount");
    // Level 0 is kept for "nothing built": UpgradeTables::Income returns 0 for it before it looks
    // for a row.
    if (row.level < 1) r.Field("level").Fail("levels start at 1");
    if (row.upgradeCost < 0) r.Field("upgradeCost").Fail("must not be negative");
    if (row.vehicleSlotCount < 0) r.Field("vehicleSlotCount").Fail("must not be negative");
    return row;
}
