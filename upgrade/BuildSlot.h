#pragma once
// BuildSlot: the city's slot. On creation it shows the ground, building (or the for-sale table)
// and vehicles of its stored levels; it carries out a bought level with its shrink-and-grow
// animation and pays for it; it computes the reward earned since the last claim and shows it.
//
// Scene layout: the slot's children are its grounds, one per building level from 0; child i of
// a building template is the place of its (i+1)-th vehicle. Copies stand beside the slot (under
// its parent), so they hide with the city.
#include <vector>

#include "engine/assets/TemplateRef.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "upgrade/IUpgradeable.h"

namespace Engine {
class ComponentRegistry;
}

namespace Quillmoor::Core::Upgrade {

class BuildSlot final : public IUpgradeable {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    static constexpr float GROW_SECONDS = 0.7f;

    // The building of the current level, or the for-sale table at level 0.
    Engine::Ref<Engine::Object> _currentObjectHolder;
    // The vehicles in the order they were bought; entry i stands at child i of the building.
    std::vector<Engine::Ref<Engine::Object>> vehicles;
    // The slot's children; entry L is shown at building level L.
    std::vector<Engine::Ref<Engine::Object>> buildGrounds;
    Engine::Ref<Engine::Text> rewardText;
    // Shown only while a reward can be claimed; a tap on it claims.
    Engine::Ref<Engine::Object> rewardParent;

    // Called right after the stored level was raised by one.
    void UpgradeBuild() override;
    void UpgradeVehicle() override;
    void Claim() override;
    bool CheckClaimable() override { return CalculateReward() > 0; }
    // Whole hours times the income plus the minutes' share of an hour (seconds do not count);
    // negative when the clock was set back before the last claim.
    int CalculateReward() override;
    void ToggleRewardUI() override;

    // The reward for a time since the last claim at an income, as CalculateReward counts it.
    static int RewardFor(int64_t elapsedTicks, int income);

    void Awake() override;

private:
    Engine::Object* SpawnBeside(const Engine::TemplateRef& prefab);
    // Child `index` of the building: the vehicle's place (the building itself when it has too
    // few places, warned).
    Engine::Object* PlaceOf(Engine::Object& building, size_t index) const;
};

}  // namespace Quillmoor::Core::Upgrade
