/*
 * Turns a slot's id into preference keys and passes its two levels and last claim through them, so
 * the id must be set before any of these calls. The claim travels as text: StampLastClaim writes
 * the present moment and LastClaimTime parses it back. CurrentIncome hands both stored levels and
 * both types to the shared income tables.
 */
#include "upgrade/IUpgradeable.h"

#include "core/GlobalSettingsHolder.h"
#include "core/RandomUtility.h"
#include "core/UpgradeTables.h"
#include "core/Utilities.h"
#include "engine/app/App.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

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
    // With no stored claim each call gives a newer now, so the time since the claim stays near
    // zero until one is written.
    if (!Store().HasKey(key)) return Utilities::ToBinaryText(Engine::DateTime::Now());
    return Store().GetString(key);
}

void IUpgradeable::SetLastClaimTimestamp(const std::string& value) { Store().SetString(Key(LAST_CLAIM_SUFFIX), value); }

void IUpgradeable::StampLastClaim() { SetLastClaimTimestamp(Utilities::ToBinaryText(Engine::DateTime::Now())); }

Engine::DateTime IUpgradeable::LastClaimTime() const {
    const std::string text = LastClaimTimestamp();
    // Only a FormatError is turned into now. Nothing is written back here, so the warning repeats
    // on each read of the bad text.
    try {
        return Utilities::ConvertToDatetime(text);
    } catch (const Scripts::Utilities::FormatError& error) {
        Engine::Log::Warning("[IUpgradeable] slot " + std::to_string(id) + ": the last claim reads as now: " + error.what());
        return Engine::DateTime::Now();
    }
}

int IUpgradeable::CurrentIncome() const {
    const auto* settings = GlobalSettingsHolder::GlobalSettings();
    // Without settings there are no rows to look up, and the slot earns 0.
    if (!settings) return 0;
    return UpgradeTables::Income(settings->UpgradeableBuilds, settings->UpgradeableVehicles, BuildType, CurrentBuildLevel(),
                                 VehicleType, CurrentVehicleLevel());
}

void IUpgradeable::SetId() { id = Scripts::Utilities::RandomUtility::GetRandomUniqueInt(); }

void IUpgradeable::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<IUpgradeable>("IUpgradeable")
        .Field("BuildType", &IUpgradeable::BuildType)
        .Field("VehicleType", &IUpgradeable::VehicleType)
        .Field("CurrentVehicleCount", &IUpgradeable::CurrentVehicleCount)
        .Field("slotId", &IUpgradeable::id);  // "id" names the component in a template
}

}  // namespace Quillmoor::Core::Upgrade
