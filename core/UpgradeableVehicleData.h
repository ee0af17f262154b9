#pragma once
// UpgradeableVehicleData: a row of the vehicle table: the vehicle bought at one level of a type.
#include <string>

#include "core/Enums.h"
#include "engine/assets/DataReader.h"
#include "engine/assets/TemplateRef.h"

struct UpgradeableVehicleData {
    Engine::TemplateRef prefab;
    Enum_UpgradeType vehicleType = Enum_UpgradeType::Ambulance;
    std::string icon;  // sprite name
    int level = 1;
    int upgradeCost = 0;
    int incomePercent = 0;  // a whole multiplier of the building's income, not a percentage

    // The row's label, e.g. "FireCar_1".
    std::string fieldName() const;
    static UpgradeableVehicleData Read(const Engine::DataReader& r);
};

template <>
struct Engine::DataCodec<UpgradeableVehicleData> {
    static UpgradeableVehicleData Read(const DataReader& r) { return UpgradeableVehicleData::Read(r); }
};
