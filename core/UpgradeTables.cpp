/*
 * Searches the building and vehicle tables by type and level, derives a slot's income from them,
 * and checks both at load. The functions keep no state: each works on the row vectors passed in.
 * Check takes the tables one after the other, first testing that rows name the right kind of type
 * and then passing them to CheckLevels for the level sequence. Its failures rely on the reader's
 * Fail throwing, so the first fault found ends the check.
 */
#include "core/UpgradeTables.h"

#include <cstdint>
#include <map>
#include <string>

namespace Quillmoor::Core::Upgrade {
namespace {

std::string Label(Enum_UpgradeType type, int level) { return std::string(Engine::EnumName(type)) + "_" + std::to_string(level); }

// Levels 1..n of every type, each once: `typeOf` and `levelOf` read a row.
template <typename Row, typename TypeOf>
void CheckLevels(const Engine::DataReader& list, const std::vector<Row>& rows, TypeOf typeOf) {
    // Per type, level to row index. The inner map sorts by level, so the rows may stand in any
    // order in the asset.
    std::map<Enum_UpgradeType, std::map<int, size_t>> seen;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Enum_UpgradeType type = typeOf(rows[i]);
        // emplace leaves an existing entry alone, so on a repeat `at` still points to the earlier
        // row, and the message can name its index, counted from 0.
        const auto [at, added] = seen[type].emplace(rows[i].level, i);
        if (!added)
            list.Element(i).Field("level").Fail(Label(type, rows[i].level) + " is already row " + std::to_string(at->second));
        if (!rows[i].prefab.IsSet()) list.Element(i).Field("prefab").Fail("every row needs a template");
    }
    // Repeats are ruled out by now, so walking the sorted levels beside a counter finds every gap.
    // With levels 1, 2 and 4, the counter stands at 3 when 4 comes up, and the message says that
    // level 3 is missing below 4.
    for (const auto& [type, levels] : seen) {
        int expected = 1;
        for (const auto& [level, row] : levels) {
            if (level != expected)
                list.Element(row).Field("level").Fail(std::string(Engine::EnumName(type)) + " has no level " +
                                                      std::to_string(expected) + " below " + std::to_string(level));
            ++expected;
        }
    }
}

}  // namespace

// The result points into `rows`, so it must not be kept past a change to that vector.
const UpgradeableBuildData* UpgradeTables::FindBuild(const std::vector<UpgradeableBuildData>& rows,
                                                     Enum_UpgradeType type, int level) {
    for (const auto& row : rows)
        if (row.buildType == type && row.level == level) return &row;
    return nullptr;
}

const UpgradeableVehicleData* UpgradeTables::FindVehicle(const std::vector<UpgradeableVehicleData>& rows,
                                                         Enum_UpgradeType type, int level) {
    for (const auto& row : rows)
        if (row.vehicleType == type && row.level == level) return &row;
    return nullptr;
}

// The count can stand for the highest level only in a table that has passed Check, because it
// counts rows without looking at their levels.
int UpgradeTables::CountBuilds(const std::vector<UpgradeableBuildData>& rows, Enum_UpgradeType type) {
    int count = 0;
    for (const auto& row : rows) count += row.buildType == type ? 1 : 0;
    return count;
}

int UpgradeTables::CountVehicles(const std::vector<UpgradeableVehicleData>& rows, Enum_UpgradeType type) {
    int count = 0;
    for (const auto& row : rows) count += row.vehicleType == type ? 1 : 0;
    return count;
}

// A building income of 100 with a vehicle whose incomePercent is 2 gives 100 + 100 * 2 = 300.
int UpgradeTables::Income(const std::vector<UpgradeableBuildData>& builds,
                          const std::vector<UpgradeableVehicleData>& vehicles, Enum_UpgradeType buildType, int buildLevel,
                          Enum_UpgradeType vehicleType, int vehicleLevel) {
    if (buildLevel <= 0) return 0;
    const UpgradeableBuildData* build = FindBuild(builds, buildType, buildLevel);
    if (!build) return 0;
    // Level 0 means no vehicle bought, so no row is searched for. A vehicle row that isn't found
    // has the same effect: the building earns its plain income.
    const UpgradeableVehicleData* vehicle = vehicleLevel > 0 ? FindVehicle(vehicles, vehicleType, vehicleLevel) : nullptr;
    if (!vehicle) return build->income;
    // 32-bit arithmetic that wraps as the stored numbers would; the bonus multiplies whole.
    const int64_t income = int64_t{build->income} + int64_t{build->income} * vehicle->incomePercent;
    // The 64-bit sum can't overflow for 32-bit inputs, and the cast to unsigned keeps its low 32
    // bits. An income of 2,000,000,000 with a multiplier of 1 makes 4,000,000,000, which comes out
    // as -294,967,296.
    return static_cast<int32_t>(static_cast<uint32_t>(income));
}

// No default: the compiler asks a new type which kind it is.
bool UpgradeTables::IsBuildingType(Enum_UpgradeType type) {
    switch (type) {
        case Enum_UpgradeType::Hospital:
        case Enum_UpgradeType::PoliceStation:
        case Enum_UpgradeType::FireDepartment:
        case Enum_UpgradeType::CoastGuard:
        case Enum_UpgradeType::RoadService:
        case Enum_UpgradeType::BloodBank:
            return true;
        case Enum_UpgradeType::Ambulance:
        case Enum_UpgradeType::PoliceCar:
        case Enum_UpgradeType::FireCar:
        case Enum_UpgradeType::RescueTruck:
        case Enum_UpgradeType::TowTruck:
        case Enum_UpgradeType::BloodVan:
            return false;
    }
    // Reached only by a value that no case lists, such as a number cast to the enum.
    return false;
}

void UpgradeTables::Check(const Engine::DataReader& settings, const std::vector<UpgradeableBuildData>& builds,
                          const std::vector<UpgradeableVehicleData>& vehicles) {
    // An empty table passes without its field being looked up.
    if (!builds.empty()) {
        const Engine::DataReader list = settings.Field("UpgradeableBuilds");
        // The first row of a building type fixes its vehicle type, and each later row of that type
        // is compared with it.
        std::map<Enum_UpgradeType, Enum_UpgradeType> vehicleOf;
        for (size_t i = 0; i < builds.size(); ++i) {
            const UpgradeableBuildData& row = builds[i];
            if (!IsBuildingType(row.buildType)) list.Element(i).Field("buildType").Fail("is not a building type");
            if (IsBuildingType(row.vehicleType)) list.Element(i).Field("vehicleType").Fail("is not a vehicle type");
            const auto [at, added] = vehicleOf.emplace(row.buildType, row.vehicleType);
            if (!added && at->second != row.vehicleType)
                list.Element(i).Field("vehicleType").Fail("every " + std::string(Engine::EnumName(row.buildType)) + " row holds " +
                                                          std::string(Engine::EnumName(at->second)));
        }
        // The lambda tells the shared check which member holds the type, as the two row structs
        // name it differently.
        CheckLevels(list, builds, [](const UpgradeableBuildData& row) { return row.buildType; });
    }
    if (!vehicles.empty()) {
        const Engine::DataReader list = settings.Field("UpgradeableVehicles");
        for (size_t i = 0; i < vehicles.size(); ++i)
            if (IsBuildingType(vehicles[i].vehicleType))
                list.Element(i).Field("vehicleType").Fail("is not a vehicle type");
        CheckLevels(list, vehicles, [](const UpgradeableVehicleData& row) { return row.vehicleType; });
    }
}

}  // namespace Quillmoor::Core::Upgrade
