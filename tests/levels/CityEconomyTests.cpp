// The city's economy: the rules the simulation buys by, on a small city of round numbers, and the
// shipped campaign and city as a first-try player builds them: the first building soon after the
// city opens, the last upgrade late in a campaign of 150 levels.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "support/TestSupport.h"
#include "tools/citysim/CityEconomy.h"
#include "tools/citysim/EconomyReport.h"
#include "tools/citysim/LevelMerges.h"

namespace CitySim {
namespace {

UpgradeableBuildData Building(Enum_UpgradeType type, Enum_UpgradeType vehicle, int level, int cost, int income) {
    UpgradeableBuildData row;
    row.buildType = type;
    row.vehicleType = vehicle;
    row.level = level;
    row.upgradeCost = cost;
    row.income = income;
    row.vehicleSlotCount = level;
    return row;
}

UpgradeableVehicleData Vehicle(Enum_UpgradeType type, int level, int cost, int bonus) {
    UpgradeableVehicleData row;
    row.vehicleType = type;
    row.level = level;
    row.upgradeCost = cost;
    row.incomePercent = bonus;
    return row;
}

// A hospital of two levels and two ambulances, and a police station of one level whose car is
// cheaper than its building; every level pays three merges (90 coins).
struct SmallCity : ::testing::Test {
    std::vector<Plot> plots{{Enum_UpgradeType::Hospital, Enum_UpgradeType::Ambulance},
                            {Enum_UpgradeType::PoliceStation, Enum_UpgradeType::PoliceCar}};
    CityTables tables{{Building(Enum_UpgradeType::Hospital, Enum_UpgradeType::Ambulance, 1, 150, 60),
                       Building(Enum_UpgradeType::Hospital, Enum_UpgradeType::Ambulance, 2, 600, 90),
                       Building(Enum_UpgradeType::PoliceStation, Enum_UpgradeType::PoliceCar, 1, 400, 30)},
                      {Vehicle(Enum_UpgradeType::Ambulance, 1, 100, 1), Vehicle(Enum_UpgradeType::Ambulance, 2, 200, 2),
                       Vehicle(Enum_UpgradeType::PoliceCar, 1, 50, 1)}};
    std::vector<LevelMerges> levels{{"Levels/A", 3.0}, {"Levels/B", 3.0}};
};

TEST_F(SmallCity, BuysTheCheapestOfferedPurchaseAsSoonAsTheCityOpens) {
    EconomyOptions options;
    options.plays = 30;
    const EconomyRun run = SimulateCity(levels, plots, tables, options);
    struct Bought {
        int play;
        const char* name;
    };
    // The police car is the cheapest row but waits for its building; the second ambulance waits
    // for the hospital's second place. Nothing is bought before the second win: the city button
    // shows from the third level. Claims are the game's: 60 an hour over two minutes is 2 coins.
    const Bought expected[] = {{2, "Hospital_1"}, {3, "Ambulance_1"}, {8, "PoliceStation_1"}, {8, "PoliceCar_1"},
                               {14, "Hospital_2"}, {16, "Ambulance_2"}};
    ASSERT_EQ(run.purchases.size(), std::size(expected));
    for (size_t i = 0; i < run.purchases.size(); ++i) {
        EXPECT_EQ(run.purchases[i].play, expected[i].play) << expected[i].name;
        EXPECT_EQ(run.purchases[i].name, expected[i].name) << "purchase " << i;
    }
    EXPECT_EQ(run.plays[2].claimed, 2) << "the hospital's first claim";
    EXPECT_EQ(run.FirstBuilding(), 2);
    EXPECT_EQ(run.LastUpgrade(), 16);
    EXPECT_DOUBLE_EQ(run.plays.back().spent, 150 + 100 + 400 + 50 + 600 + 200);
    EXPECT_GE(run.plays.back().earned, run.plays.back().spent);
}

TEST_F(SmallCity, TheScaleFactorPutsTheLastUpgradeWhereAsked) {
    EconomyOptions options;
    for (int target : {16, 40, 90}) {
        SCOPED_TRACE(target);
        const double factor = FactorForLastUpgrade(levels, plots, tables, options, target);
        ASSERT_GT(factor, 0.0);
        options.plays = 4 * target;
        EXPECT_GE(SimulateCity(levels, plots, ScaleTables(tables, factor), options).LastUpgrade(), target);
        EXPECT_LT(SimulateCity(levels, plots, ScaleTables(tables, factor * 0.99), options).LastUpgrade(), target);
    }
}

// The shipped city over 150 plays of the shipped campaign (30 levels now, looped; 150 later).
TEST(CityEconomy, TheFirstBuildingComesByLevelThreeAndTheLastUpgradeLateInTheCampaign) {
    const Engine::LogLevel printLevel = Engine::Log::PrintLevel();
    Engine::Log::SetPrintLevel(Engine::LogLevel::Warning);
    LevelCheck::GameFills fills(TestSupport::GameDataFolder());
    const std::vector<LevelMerges> levels = EstimateCampaign(fills, MergeOptions{});
    const City city = GameCity();
    const EconomyRun run = SimulateCity(levels, city.plots, city.tables, EconomyOptions{});
    Engine::Log::SetPrintLevel(printLevel);
    std::cout << FormatEconomy(run);
    EXPECT_GE(run.FirstBuilding(), 1);
    EXPECT_LE(run.FirstBuilding(), 3);
    EXPECT_GE(run.LastUpgrade(), 120);
    EXPECT_LE(run.LastUpgrade(), 150);
}

}  // namespace
}  // namespace CitySim
