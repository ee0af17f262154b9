#pragma once
// IUpgradeable: a place of the city where one building stands with the vehicles bought for it.
// Its progress lives only in the preference store, under keys made from its id:
//   "<id>_buildLevel"    building level, 0 while nothing is built
//   "<id>_vehicleLevel"  vehicles bought, 0 up to the rows of its vehicle type
//   "<id>_lastClaim"     last claim, the decimal text of a local binary date-time (a minus sign
//                        and 19 digits today); absent reads as now and is not stored
// Nothing is cached: every read asks the store, every write stores at once. The concrete slot
// (BuildSlot) does the purchases, the claim and the reward display.
#include <string>

#include "core/Enums.h"
#include "engine/scene/Component.h"
#include "engine/time/DateTime.h"

namespace Engine {
class ComponentRegistry;
}

namespace Quillmoor::Core::Upgrade {

class IUpgradeable : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    static constexpr const char* BUILD_LEVEL_SUFFIX = "_buildLevel";
    static constexpr const char* VEHICLE_LEVEL_SUFFIX = "_vehicleLevel";
    static constexpr const char* LAST_CLAIM_SUFFIX = "_lastClaim";

    Enum_UpgradeType BuildType = Enum_UpgradeType::Hospital;
    Enum_UpgradeType VehicleType = Enum_UpgradeType::Ambulance;
    // Vehicles standing at the slot; the concrete slot keeps it up to date.
    int CurrentVehicleCount = 0;
    // Authored once per slot; slots must not share one.
    int id = 0;

    std::string Key(const char* suffix) const { return std::to_string(id) + suffix; }

    int CurrentBuildLevel() const;
    void SetCurrentBuildLevel(int value);
    int CurrentVehicleLevel() const;
    void SetCurrentVehicleLevel(int value);
    std::string LastClaimTimestamp() const;
    void SetLastClaimTimestamp(const std::string& value);
    // Stores the present moment as the last claim.
    void StampLastClaim();
    // The last claim as a local date-time. A stored text that is no date reads as now (so the
    // reward is 0) and is warned about; the next claim or purchase writes a good one.
    Engine::DateTime LastClaimTime() const;
    // Coins per hour: the building row's income, times (1 + the bought vehicles' bonus). A level
    // whose row is missing earns nothing.
    int CurrentIncome() const;

    // Draws a fresh id for authoring (unique within the run).
    void SetId();

    virtual void UpgradeBuild() = 0;
    virtual void UpgradeVehicle() = 0;
    virtual void Claim() = 0;
    virtual bool CheckClaimable() = 0;
    virtual int CalculateReward() = 0;
    virtual void ToggleRewardUI() = 0;
};

}  // namespace Quillmoor::Core::Upgrade
