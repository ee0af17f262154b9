#include "upgrade/IUpgradeable.h"

#include "core/GlobalSettingsHolder.h"
#include "core/RandomUtility.h"
#include "core/Utilities.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "upgrade/UpgradeTables.h"

namespace Quillmoor::Core::Upgrade {
namespace {

using Scripts::Utilities::Utilities;

Engine::Prefs& Store() { return Engine::App::Current().GetPrefs(); }

}  // namespace

int IUpgradeable::CurrentBuildLevel() const { return Store().GetInt(Key(BUILD_LEVEL_SUFFIX), 0); }
void IUpgradeable::SetCurrentBuildLevel(int value) { Store().SetInt(Key(BUILD_LEVEL_SUFFIX), value); }
int IUpgradeable::CurrentVehicleLevel() const { return Store().GetInt(Key(VEHICLE_LEVEL_SUFFIX), 0); }
void IUpgradeable::SetCurrentVehicleLevel(int value) { Store().SetInt(Key(VEHICLE_LEVEL_SUFFIX), value); }

std::string IUpgradeable::LastClaimTimestamp() const {
    const std::string key = Key(LAST_CLAIM_SUFFIX);
    if (!Store().HasKey(key)) return Utilities::ToBinaryText(Engine::DateTime::Now());
    return Store().GetString(key);
}

void IUpgradeable::SetLastClaimTimestamp(const std::string& value) { Store().SetString(Key(LAST_CLAIM_SUFFIX), value); }

void IUpgradeable::StampLastClaim() { SetLastClaimTimestamp(Utilities::ToBinaryText(Engine::DateTime::Now())); }

Engine::DateTime IUpgradeable::LastClaimTime() const {
    const std::string text = LastClaimTimestamp();
    try {
        return Utilities::ConvertToDatetime(text);
    } catch (const Scripts::Utilities::FormatError& error) {
        Engine::Log::Warning("[IUpgradeable] slot " + std::to_string(id) + ": the last claim reads as now: " + error.what());
        return Engine::DateTime::Now();
    }
}

int IUpgradeable::CurrentIncome() const {
    const int buildLevel = CurrentBuildLevel();
    if (buildLevel <= 0) return 0;
    const auto* settings = GlobalSettingsHolder::GlobalSettings();
    if (!settings) return 0;
    const UpgradeableBuildData* build = UpgradeTables::FindBuild(settings->UpgradeableBuilds, BuildType, buildLevel);
    if (!build) return 0;
    const int vehicleLevel = CurrentVehicleLevel();
    if (vehicleLevel <= 0) return build->income;
    const UpgradeableVehicleData* vehicle =
        UpgradeTables::FindVehicle(settings->UpgradeableVehicles, VehicleType, vehicleLevel);
    if (!vehicle) return build->income;
    // 32-bit arithmetic that wraps as the stored numbers would; the bonus multiplies whole.
    const int64_t income = int64_t{build->income} + int64_t{build->income} * vehicle->incomePercent;
    return static_cast<int32_t>(static_cast<uint32_t>(income));
}

void IUpgradeable::SetId() { id = Scripts::Utilities::RandomUtility::GetRandomUniqueInt(); }

}  // namespace Quillmoor::Core::Upgrade
