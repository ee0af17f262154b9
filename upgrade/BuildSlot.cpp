/*
 * Rebuilds a city slot from its stored levels, animates purchases and works out the income waiting
 * to be claimed. Awake spawns the building and its vehicles; UpgradeBuild and UpgradeVehicle later
 * replace or extend them, both reading the stored level as the one just bought. The busy flag on
 * UpgradeBrain is raised for the length of a purchase and lowered by the last tween's callback or
 * on an early exit. Rewards depend only on the last claim time and the current income, so claiming
 * and buying a building both restart the count.
 */
#include "upgrade/BuildSlot.h"

#include <stdexcept>

#include "core/GlobalSettingsHolder.h"
#include "core/UpgradeTables.h"
#include "engine/app/App.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "upgrade/MoneyBrain.h"
#include "upgrade/UpgradeBrain.h"

namespace Quillmoor::Core::Upgrade {
namespace {

using Money::MoneyBrain;

// Turns missing settings into an exception, so callers can use the reference unchecked. Awake
// tests for a broken file first to avoid throwing for it.
const GlobalSettings& Settings() {
    const GlobalSettings* settings = GlobalSettingsHolder::GlobalSettings();
    if (!settings) throw std::runtime_error("[BuildSlot] no Global Settings");
    return *settings;
}

void SetBusy(bool busy) {
    if (UpgradeBrain* brain = UpgradeBrain::Instance()) brain->IsBusy = busy;
}

void ChangeMoney(int delta) {
    if (MoneyBrain* money = MoneyBrain::Instance()) money->ChangeMoney(static_cast<float>(delta));
}

}  // namespace

// --- Creation -------------------------------------------------------------------------------------

void BuildSlot::Awake() {
    Engine::Object& self = GetObject();
    for (const auto& child : self.Children()) {
        // Taken in child order, which is what ties a ground's index to its building level.
        // SpawnBeside puts copies under the slot's parent, so they never mix with the grounds.
        buildGrounds.emplace_back(child.get());
        child->SetActive(false);
    }
    // A broken settings file has been reported by its first reader: the slot stays bare.
    if (!GlobalSettingsHolder::GlobalSettings() && GlobalSettingsHolder::GlobalSettingsBroken()) return;
    const int level = CurrentBuildLevel();
    const GlobalSettings& settings = Settings();
    const UpgradeableBuildData* target = UpgradeTables::FindBuild(settings.UpgradeableBuilds, BuildType, level);
    // Level 0 and anything below it share the first ground; level 2 shows the third child.
    const size_t ground = level <= 0 ? 0 : static_cast<size_t>(level);
    if (ground < buildGrounds.size()) buildGrounds[ground]->SetActive(true);
    Engine::TemplateRef prefab = settings.forSaleTablePrefab;
    if (level > 0) {
        // Level 0 needs no row, because the for-sale table stands in for the building. Above it a
        // missing row is an error.
        if (!target)
            throw std::runtime_error("[BuildSlot] Can not find target build : " +
                                     std::string(Engine::EnumName(BuildType)) + "_" + std::to_string(level));
        prefab = target->prefab;
    }
    Engine::Object* holder = SpawnBeside(prefab);
    _currentObjectHolder = holder;
    // Vehicle rows count from 1 and places from 0: at vehicle level 2, row 1 goes to child 0 and
    // row 2 to child 1.
    for (int i = 0; holder && target && i < CurrentVehicleLevel(); ++i) {
        const UpgradeableVehicleData* row = UpgradeTables::FindVehicle(settings.UpgradeableVehicles, target->vehicleType, i + 1);
        // Stops at the first missing row instead of skipping it, which would shift later vehicles
        // to the wrong places.
        if (!row) break;
        vehicles.emplace_back(Engine::App::Current().Spawn(row->prefab, PlaceOf(*holder, static_cast<size_t>(i))));
    }
    // Counts the vehicles put in the list, which can be fewer than the stored level after a
    // missing row.
    CurrentVehicleCount = static_cast<int>(vehicles.size());
}

// Returns null for an unset template, so callers must check the result. The copy is a sibling of
// the slot and therefore needs the slot's world position set explicitly.
Engine::Object* BuildSlot::SpawnBeside(const Engine::TemplateRef& prefab) {
    if (!prefab.IsSet()) return nullptr;
    Engine::Object* copy = Engine::App::Current().Spawn(prefab, GetObject().GetParent());
    if (copy) copy->GetTransform().SetPosition(GetTransform().Position());
    return copy;
}

Engine::Object* BuildSlot::PlaceOf(Engine::Object& building, size_t index) const {
    // Index 2 is the third child; the warning below prints index + 1, so it names vehicle 3.
    if (index < building.Children().size()) return building.Children()[index].get();
    Engine::Log::Warning("[BuildSlot] " + building.GetName() + " has no place for vehicle " + std::to_string(index + 1));
    return &building;
}

// --- Purchases ------------------------------------------------------------------------------------

void BuildSlot::UpgradeBuild() {
    const int level = CurrentBuildLevel();
    Engine::Sequence sequence = Engine::Tweens::NewSequence(this);
    SetBusy(true);
    const UpgradeableBuildData* row = UpgradeTables::FindBuild(Settings().UpgradeableBuilds, BuildType, level);
    // Checked before any money moves or anything is spawned, so a missing row costs the player
    // nothing. The flag is lowered first, as the throw would otherwise leave the city busy.
    if (!row) {
        SetBusy(false);
        throw std::runtime_error("[BuildSlot] Can not find target build : " + std::string(Engine::EnumName(BuildType)) +
                                 "_" + std::to_string(level));
    }
    ChangeMoney(-row->upgradeCost);
    Engine::Object* copy = SpawnBeside(row->prefab);
    // The template's own scale is the growth's goal, so it must be read before the copy is shrunk
    // to zero.
    const Engine::Vec3 grownScale = copy ? copy->GetTransform().LocalScale() : Engine::Vec3(1.0f);
    if (copy) copy->GetTransform().SetLocalScale(Engine::Vec3(0.0f));
    // Income earned and not claimed before the purchase is not paid.
    StampLastClaim();

    Engine::Ref<Engine::Object> old = _currentObjectHolder;
    if (old) {
        // Appended steps run in turn: the old building shrinks for 0.7 s, the new one grows for
        // 0.7 s, and then the vehicles take another 0.7 s.
        sequence.Append(Engine::Tweens::Scale(old, 0.0f, GROW_SECONDS)
                            .SetEase(Engine::Ease::InBack)
                            .OnStart([this] {
                                for (const auto& vehicle : vehicles) {
                                    if (!vehicle) continue;
                                    // The vehicles leave the old building before it shrinks and is
                                    // destroyed, so they survive to be placed in the new one.
                                    vehicle->GetTransform().SetParent(GetObject().GetParent() ? &GetObject().GetParent()->GetTransform()
                                                                                              : nullptr);
                                    Engine::Tweens::Scale(vehicle, 0.0f, GROW_SECONDS).SetEase(Engine::Ease::InBack);
                                }
                            })
                            .OnComplete([this, level] {
                                // The captured level is the new one: on reaching level 2, ground 1
                                // is hidden and ground 2 shown. Both indices are checked because a
                                // slot may have fewer grounds than levels.
                                const size_t next = static_cast<size_t>(level);
                                if (next - 1 < buildGrounds.size() && buildGrounds[next - 1]) buildGrounds[next - 1]->SetActive(false);
                                if (next < buildGrounds.size() && buildGrounds[next]) buildGrounds[next]->SetActive(true);
                            }));
    }
    // Raised at once, while the animation is still to come; OnVehicleBuyed waits for the vehicle
    // to finish growing.
    UpgradeBrain::OnBuildBuyed.Raise();
    if (!copy) {
        SetBusy(false);
        return;
    }
    Engine::Ref<Engine::Object> grown(copy);
    sequence.Append(Engine::Tweens::Scale(grown, grownScale, GROW_SECONDS)
                        .SetEase(Engine::Ease::OutBack)
                        .OnStart([old] {
                            // Destroyed only as the new building starts to grow, when the
                            // shrinking is over. The reference is resolved again in case the
                            // object has gone meanwhile.
                            if (Engine::Object* gone = old.Get()) gone->GetScene().Destroy(gone);
                        })
                        .OnComplete([this, grown] {
                            _currentObjectHolder = grown;
                            // Drops vehicles that no longer exist, so the loop below can
                            // dereference every entry and the rest close up into the first places.
                            std::erase_if(vehicles, [](const Engine::Ref<Engine::Object>& v) { return !v; });
                            // With no vehicles to grow back, no later tween would lower the busy
                            // flag.
                            if (vehicles.empty() || !grown) {
                                SetBusy(false);
                                return;
                            }
                            for (size_t i = 0; i < vehicles.size(); ++i) {
                                Engine::Object& vehicle = *vehicles[i];
                                vehicle.GetTransform().SetParent(&PlaceOf(*grown, i)->GetTransform());
                                // Changing the parent is not enough: the local position is zeroed
                                // so that the vehicle sits exactly on its place.
                                vehicle.GetTransform().SetLocalPosition(Engine::Vec3(0.0f));
                                Engine::Tweens::Scale(vehicles[i], 1.0f, GROW_SECONDS).OnComplete([] { SetBusy(false); });
                            }
                        }));
}

void BuildSlot::UpgradeVehicle() {
    const int level = CurrentVehicleLevel();
    SetBusy(true);
    const UpgradeableVehicleData* row = UpgradeTables::FindVehicle(Settings().UpgradeableVehicles, VehicleType, level);
    Engine::Object* holder = _currentObjectHolder.Get();
    // A vehicle needs a standing building to hold its place, so a missing holder is refused like a
    // missing row, before anything is spawned or paid.
    if (!row || !holder) {
        SetBusy(false);
        throw std::runtime_error("[BuildSlot] Can not find target vehicle : " + std::string(Engine::EnumName(VehicleType)) +
                                 "_" + std::to_string(level));
    }
    // The size is read before the new entry is added, so it is the next free place: with two
    // vehicles the third goes to child 2.
    Engine::Object* copy = Engine::App::Current().Spawn(row->prefab, PlaceOf(*holder, vehicles.size()));
    vehicles.emplace_back(copy);
    ChangeMoney(-row->upgradeCost);
    CurrentVehicleCount = static_cast<int>(vehicles.size());
    copy->GetTransform().SetLocalScale(Engine::Vec3(0.0f));
    Engine::Tweens::Scale(copy, 1.0f, GROW_SECONDS).SetEase(Engine::Ease::OutBack).OnComplete([] {
        UpgradeBrain::OnVehicleBuyed.Raise();
        SetBusy(false);
    });
}

// --- Rewards --------------------------------------------------------------------------------------

int BuildSlot::RewardFor(int64_t elapsedTicks, int income) {
    // Minutes 0..59 and whole hours (days included), both truncated toward zero as the clock's
    // spans are; the hours' share multiplies as 32-bit integers.
    const int64_t minutes = (elapsedTicks / Engine::DateTime::TICKS_PER_MINUTE) % 60;
    const int64_t hours = elapsedTicks / Engine::DateTime::TICKS_PER_HOUR;
    // Multiplied in 64 bits and then cut to the low 32, so a large product wraps without signed
    // overflow: 3 hours at 1000000000 become -1294967296.
    const int32_t hourly = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(hours) * int64_t{income}));
    const float share = static_cast<float>(minutes) / 60.0f * static_cast<float>(income);
    const float reward = share + static_cast<float>(hourly);
    // Converting a float outside the int range is undefined in C++, so such rewards are clamped to
    // the nearest limit first.
    if (!(reward > -2147483648.0f && reward < 2147483648.0f)) return reward > 0 ? INT32_MAX : INT32_MIN;
    return static_cast<int>(reward);
}

int BuildSlot::CalculateReward() {
    const int64_t elapsed = Engine::DateTime::Now().Ticks() - LastClaimTime().Ticks();
    return RewardFor(elapsed, CurrentIncome());
}

void BuildSlot::ToggleRewardUI() {
    // Computed once, so the number in the text and the decision to show it cannot disagree.
    const int reward = CalculateReward();
    if (Engine::Text* text = rewardText.Get()) text->SetText(std::to_string(reward) + UpgradeBrain::COIN_TAG);
    if (Engine::Object* display = rewardParent.Get()) display->SetActive(reward > 0);
}

void BuildSlot::Claim() {
    // A reward below 0 (the clock was set back) pays nothing and takes nothing away.
    const int reward = CalculateReward();
    if (UpgradeBrain* brain = UpgradeBrain::Instance()) brain->OnClaimReward(reward > 0 ? reward : 0, *this);
    // Stamped after the reward was computed, as the stamp restarts the count; the refresh that
    // follows then works from the new claim time.
    StampLastClaim();
    ToggleRewardUI();
}

void BuildSlot::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<BuildSlot>("BuildSlot")
        .Inherit<IUpgradeable>()
        .Field("rewardText", &BuildSlot::rewardText)
        .Field("rewardParent", &BuildSlot::rewardParent)
        .Method("Claim", &BuildSlot::Claim);
}

}  // namespace Quillmoor::Core::Upgrade
