/*
 * Plays a city forward one win at a time, adding coins to a balance and spending them on the
 * cheapest affordable offer, and searches for the price factor that moves the city's completion to
 * a wanted play. The plots and tables are copied out of the loaded game once; from then on the
 * simulation works on plain values. Plot levels live in a list parallel to the plots, so an index
 * means the same plot in both. The factor search reruns the whole simulation on freshly scaled
 * tables for each factor it tries.
 */
#include "tools/citysim/CityEconomy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "core/GlobalSettings.h"
#include "core/GlobalSettingsHolder.h"
#include "core/UpgradeTables.h"
#include "engine/time/DateTime.h"
#include "ui/UIBrain.h"
#include "upgrade/BuildSlot.h"
#include "upgrade/IUpgradeable.h"
#include "upgrade/MoneyBrain.h"
#include "upgrade/UpgradeBrain.h"

namespace CitySim {

using Quillmoor::Core::Upgrade::BuildSlot;
using Quillmoor::Core::Upgrade::UpgradeTables;

namespace {

// Levels reached so far, 0 for nothing bought. The vehicle level also serves as the number of
// places taken.
struct PlotState {
    int building = 0;
    int vehicles = 0;
};

struct Offer {
    size_t plot = 0;
    bool building = true;
    int level = 0;
    int cost = 0;
    std::string name;
};

// What the city offers, as the panel's buttons do: the next building level, and the next
// vehicle while the building has a free place (every vehicle bought takes one).
std::vector<Offer> Offers(const std::vector<Plot>& plots, const std::vector<PlotState>& states, const CityTables& tables) {
    std::vector<Offer> offers;
    for (size_t i = 0; i < plots.size(); ++i) {
        const PlotState& state = states[i];
        if (const auto* next = UpgradeTables::FindBuild(tables.builds, plots[i].building, state.building + 1))
            offers.push_back({i, true, next->level, next->upgradeCost, next->fieldName()});
        const auto* standing = UpgradeTables::FindBuild(tables.builds, plots[i].building, state.building);
        // No vehicle is offered without a row for the standing building level, or once its places
        // are full: with two places and two vehicles, the next one waits for a building level that
        // has more.
        if (!standing || state.vehicles >= standing->vehicleSlotCount) continue;
        if (const auto* next = UpgradeTables::FindVehicle(tables.vehicles, plots[i].vehicle, state.vehicles + 1))
            offers.push_back({i, false, next->level, next->upgradeCost, next->fieldName()});
    }
    return offers;
}

int CityIncome(const std::vector<Plot>& plots, const std::vector<PlotState>& states, const CityTables& tables) {
    int income = 0;
    for (size_t i = 0; i < plots.size(); ++i)
        income += UpgradeTables::Income(tables.builds, tables.vehicles, plots[i].building, states[i].building,
                                        plots[i].vehicle, states[i].vehicles);
    return income;
}

// Halves round away from zero, so 3 * 0.5 gives 2. The floor of 1 keeps a small factor from making
// anything free: 40 * 0.01 rounds to 0 and becomes 1.
int Scaled(int value, double factor) {
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(value) * factor)));
}

}  // namespace

City GameCity() {
    const auto* settings = GlobalSettingsHolder::GlobalSettings();
    const auto* brain = Quillmoor::Core::Upgrade::UpgradeBrain::Instance();
    if (!settings || !brain) throw std::runtime_error("the game has no city: its settings or its scene did not load");
    City city{{}, {settings->UpgradeableBuilds, settings->UpgradeableVehicles}};
    // Slots that hold no plot are skipped, so a plot's index counts the filled slots and may
    // differ from its slot number.
    for (const auto& slot : brain->buildSlots)
        if (const Quillmoor::Core::Upgrade::IUpgradeable* plot = slot.Get()) city.plots.push_back({plot->BuildType, plot->VehicleType});
    return city;
}

int EconomyRun::FirstBuilding() const {
    const auto first = std::find_if(purchases.begin(), purchases.end(), [](const Purchase& p) { return p.building; });
    return first == purchases.end() ? 0 : first->play;
}

int EconomyRun::LastUpgrade() const {
    // The check for a count above 0 also protects back(): a city with nothing to buy has an empty
    // list that would otherwise look complete.
    return cityPurchases > 0 && purchases.size() == cityPurchases ? purchases.back().play : 0;
}

EconomyRun SimulateCity(const std::vector<LevelMerges>& levels, const std::vector<Plot>& plots, const CityTables& tables,
                        const EconomyOptions& options) {
    EconomyRun run;
    for (const Plot& plot : plots)
        run.cityPurchases += static_cast<size_t>(UpgradeTables::CountBuilds(tables.builds, plot.building) +
                                                 UpgradeTables::CountVehicles(tables.vehicles, plot.vehicle));
    // The purchase count is already filled in at this point, and an empty list must stop here
    // because the play index below is taken modulo its size.
    if (levels.empty()) return run;
    std::vector<PlotState> states(plots.size());
    const int64_t claimSpan = int64_t{options.minutesPerLevel} * Engine::DateTime::TICKS_PER_MINUTE;
    double balance = 0.0, earned = 0.0, spent = 0.0;
    for (int play = 1; play <= options.plays; ++play) {
        const LevelMerges& level = levels[static_cast<size_t>(play - 1) % levels.size()];
        PlayRecord record;
        record.level = level.name;
        record.mergeCoins = static_cast<int>(level.merges * Quillmoor::Core::Money::MoneyBrain::MERGE_REWARD);
        // The claim uses the levels held before this win's shopping, so a purchase first pays at
        // the next play.
        for (size_t i = 0; i < plots.size(); ++i)
            record.claimed += BuildSlot::RewardFor(
                claimSpan, UpgradeTables::Income(tables.builds, tables.vehicles, plots[i].building, states[i].building,
                                                 plots[i].vehicle, states[i].vehicles));
        balance += record.mergeCoins + record.claimed;
        earned += record.mergeCoins + record.claimed;
        // This win leads to level play + 1, where the city button may show.
        if (play + 1 >= Quillmoor::Core::UI::UIBrain::CITY_FROM_LEVEL) {
            // Offers are rebuilt after each purchase, since it can uncover the next level or open
            // a vehicle place. The loop ends when no offer fits the balance, which therefore never
            // drops below zero.
            for (;;) {
                std::optional<Offer> cheapest;
                // The strict comparison keeps the first of equal prices, which makes the order in
                // which Offers lists them the tie rule.
                for (const Offer& offer : Offers(plots, states, tables))
                    if (offer.cost <= balance && (!cheapest || offer.cost < cheapest->cost)) cheapest = offer;
                if (!cheapest) break;
                balance -= cheapest->cost;
                spent += cheapest->cost;
                PlotState& state = states[cheapest->plot];
                (cheapest->building ? state.building : state.vehicles) = cheapest->level;
                run.purchases.push_back({play, cheapest->plot, cheapest->building, cheapest->name, cheapest->cost});
            }
        }
        record.earned = earned;
        record.spent = spent;
        record.income = CityIncome(plots, states, tables);
        run.plays.push_back(record);
    }
    return run;
}

CityTables ScaleTables(const CityTables& tables, double factor) {
    CityTables scaled = tables;
    for (auto& row : scaled.builds) {
        row.upgradeCost = Scaled(row.upgradeCost, factor);
        row.income = Scaled(row.income, factor);
    }
    for (auto& row : scaled.vehicles) row.upgradeCost = Scaled(row.upgradeCost, factor);
    return scaled;
}

double FactorForLastUpgrade(const std::vector<LevelMerges>& levels, const std::vector<Plot>& plots, const CityTables& tables,
                            const EconomyOptions& options, int targetPlay) {
    // Long enough to see the city completed well after the target, or never.
    EconomyOptions longer = options;
    longer.plays = std::max(options.plays, 4 * targetPlay);
    // A city left unfinished counts as late enough. Merge coins are not scaled, which is why one
    // factor on both prices and incomes still changes the pace.
    const auto reaches = [&](double factor) {
        const int last = SimulateCity(levels, plots, ScaleTables(tables, factor), longer).LastUpgrade();
        return last == 0 || last >= targetPlay;
    };
    double low = 1e-3, high = 1e3;
    if (reaches(low) || !reaches(high)) return 0.0;
    // Low always falls short of the target and high always reaches it. The middle is geometric
    // because the range spans six powers of ten: the first try is sqrt(0.001 * 1000) = 1, and
    // about 14 halvings bring the ratio under 1.001.
    while (high / low > 1.001) {
        const double middle = std::sqrt(low * high);
        (reaches(middle) ? high : low) = middle;
    }
    return high;
}

}  // namespace CitySim
