// The city's upgrade tables: the text as "Global Settings", loaded as the city loads it, with
// the check of its tables. Tables that load are then played as the city's slots use them: a
// slot of every building type shown at every level it has, with none and with all its vehicles,
// and its income and reward computed. The loader promises every level from 1 to the count of a
// type, which the slots rely on.
#include <cstdio>
#include <cstdlib>

#include "core/GlobalSettingsHolder.h"
#include "core/UpgradeTables.h"
#include "engine/assets/DataError.h"
#include "engine/core/EnumInfo.h"
#include "engine/scene/Scene.h"
#include "fuzz/FuzzTarget.h"
#include "upgrade/BuildSlot.h"

namespace {

using Quillmoor::Core::GlobalSettings;
using Quillmoor::Core::Upgrade::BuildSlot;
using Quillmoor::Core::Upgrade::UpgradeTables;

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "upgrade_tables: %s\n", what);
    std::abort();
}

void ShowSlot(Engine::App& app, Enum_UpgradeType building, Enum_UpgradeType vehicle, int buildLevel, int vehicleLevel) {
    Engine::Prefs& store = app.GetPrefs();
    store.SetInt("1_buildLevel", buildLevel);
    store.SetInt("1_vehicleLevel", vehicleLevel);
    Engine::Object* object = app.GetScene().CreateObject("Slot");
    auto* slot = object->AddComponent<BuildSlot>();
    slot->id = 1;
    slot->BuildType = building;
    slot->VehicleType = vehicle;
    const int income = slot->CurrentIncome();
    for (int64_t hours : {int64_t{0}, int64_t{1}, int64_t{24 * 365}, int64_t{24 * 365 * 9000}})
        BuildSlot::RewardFor(hours * Engine::DateTime::TICKS_PER_HOUR + 17 * Engine::DateTime::TICKS_PER_MINUTE, income);
    slot->CalculateReward();
    app.GetScene().DestroyImmediate(object);
}

void UpgradeTablesText(std::string_view input) {
    Fuzz::WriteData(GlobalSettings::RESOURCE_NAME, input);
    auto app = Fuzz::MakeGameApp();
    const GlobalSettings* settings = nullptr;
    try {
        settings = GlobalSettingsHolder::GlobalSettings();
    } catch (const Engine::DataError&) {
        return;
    }
    if (!settings) return;
    for (const auto& member : Engine::EnumMembers<Enum_UpgradeType>()) {
        const Enum_UpgradeType type = member.value;
        const int builds = UpgradeTables::CountBuilds(settings->UpgradeableBuilds, type);
        const int vehicles = UpgradeTables::CountVehicles(settings->UpgradeableVehicles, type);
        for (int level = 1; level <= builds; ++level)
            Require(UpgradeTables::FindBuild(settings->UpgradeableBuilds, type, level), "a building level below the count has no row");
        for (int level = 1; level <= vehicles; ++level)
            Require(UpgradeTables::FindVehicle(settings->UpgradeableVehicles, type, level), "a vehicle level below the count has no row");
        if (!UpgradeTables::IsBuildingType(type) || builds == 0) continue;
        const Enum_UpgradeType vehicle = UpgradeTables::FindBuild(settings->UpgradeableBuilds, type, 1)->vehicleType;
        const int vehicleCount = UpgradeTables::CountVehicles(settings->UpgradeableVehicles, vehicle);
        for (int level = 0; level <= builds; ++level) {
            try {
                ShowSlot(*app, type, vehicle, level, 0);
                if (level > 0 && vehicleCount > 0) ShowSlot(*app, type, vehicle, level, vehicleCount);
            } catch (const Engine::DataError&) {
                // A row names a template that does not build: its own message says which.
            }
        }
    }
}

}  // namespace

SG_FUZZ_TARGET(upgrade_tables, UpgradeTablesText);
