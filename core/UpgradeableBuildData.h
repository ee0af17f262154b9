#pragma once
// UpgradeableBuildData: a row of the building table: one building type at one level.
#include <string>

#include "core/Enums.h"
#include "engine/assets/DataReader.h"
#include "engine/assets/TemplateRef.h"

struct UpgradeableBuildData {
    Engine::TemplateRef prefab;  // its children, in order, are the places of the vehicles
    std::string icon;            // sprite name
    Enum_UpgradeType buildType = Enum_UpgradeType::Hospital;
    Enum_UpgradeType vehicleType = Enum_UpgradeType::Ambulance;
    int level = 1;
    int upgradeCost = 0;
    int income = 0;
    int vehicleSlotCount = 0;

    // The row's label, e.g. "Hospital_2".
    std::string fieldName() const;
    static UpgradeableBuildData Read(const Engine::DataReader& r);
};

template <>
struct Engine::DataCodec<UpgradeableBuildData> {
    static UpgradeableBuildData Read(const DataReader& r) { return UpgradeableBuildData::Read(r); }
};
