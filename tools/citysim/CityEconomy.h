#pragma once
// CityEconomy: the city as built by a player who wins every level first try, playing the
// campaign's levels in order and round the list again. Each level:
//   1. pays MERGE_REWARD for each merge of its estimate;
//   2. every plot bought earns its hourly income over a fixed time per level, claimed once the
//      level is won, as a claim counts it (claiming comes before shopping: buying a building
//      level restarts its plot's clock);
//   3. from the win that leads to the level where the city button shows on, the player buys,
//      while the balance covers one, the cheapest purchase the city offers (ties go to the plot
//      earlier along the street, its building before its vehicle).
// What the city offers is the game's rule: a plot's next building level while there is one, and
// its next vehicle while the building stands and has a free place for it.
#include <string>
#include <utility>
#include <vector>

#include "core/Enums.h"
#include "core/UpgradeableBuildData.h"
#include "core/UpgradeableVehicleData.h"
#include "tools/citysim/LevelMerges.h"

namespace CitySim {

struct Plot {
    Enum_UpgradeType building = Enum_UpgradeType::Hospital;
    Enum_UpgradeType vehicle = Enum_UpgradeType::Ambulance;
};

struct CityTables {
    std::vector<UpgradeableBuildData> builds;
    std::vector<UpgradeableVehicleData> vehicles;
};

struct City {
    // Along the street, in the game's order.
    std::vector<Plot> plots;
    CityTables tables;
};

// The city of the game booted (GameFills boots one): its plots and its upgrade tables. Throws
// when the game has none.
City GameCity();

struct EconomyOptions {
    int plays = 150;
    // A first-try win of one of the campaign's boards, its drives and its cards, takes the
    // player about two minutes; the income earned meanwhile is claimed between levels.
    int minutesPerLevel = 2;
};

struct Purchase {
    // The play (from 1) whose win paid for it.
    int play = 0;
    size_t plot = 0;
    bool building = true;
    // The row's label: "Hospital_2", "Ambulance_1".
    std::string name;
    int cost = 0;
};

struct PlayRecord {
    std::string level;
    int mergeCoins = 0;
    int claimed = 0;
    // Over every play so far, this one included.
    double earned = 0.0;
    double spent = 0.0;
    // Coins an hour of the whole city after this play's purchases.
    int income = 0;
};

struct EconomyRun {
    std::vector<PlayRecord> plays;
    std::vector<Purchase> purchases;
    // Every building level and vehicle the plots hold.
    size_t cityPurchases = 0;

    // The play of the first building bought; 0 when none was.
    int FirstBuilding() const;
    // The play of the purchase that completed the city; 0 when it was not completed.
    int LastUpgrade() const;
};

EconomyRun SimulateCity(const std::vector<LevelMerges>& levels, const std::vector<Plot>& plots, const CityTables& tables,
                        const EconomyOptions& options);

// Every price and income times `factor`, to the nearest coin and at least one.
CityTables ScaleTables(const CityTables& tables, double factor);

// The factor for all prices and incomes together that puts the last upgrade at `targetPlay`:
// the smallest (to a part in a thousand) whose city is completed at that play or later. 0 when
// no factor from 1/1000 to 1000 does.
double FactorForLastUpgrade(const std::vector<LevelMerges>& levels, const std::vector<Plot>& plots, const CityTables& tables,
                            const EconomyOptions& options, int targetPlay);

}  // namespace CitySim
