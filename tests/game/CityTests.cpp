// The upgrade city on the real game scene: the slots' stored progress and income, the build
// slot's purchases and rewards, the panel, the badge, claims, the plots further along the street
// (an older save, their purchases, the camera's reach), the city camera and the tutorial,
// exact on the headless clock; the device clock is pinned and moved by hand. The slots use a
// small table of round numbers written for these tests (the game's own table is tuned content).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameBrain.h"
#include "core/GlobalSettings.h"
#include "core/GlobalSettingsHolder.h"
#include "core/PrefsBrain.h"
#include "core/UpgradeTables.h"
#include "core/states/CutSceneState.h"
#include "core/states/GamePlayState.h"
#include "core/Utilities.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/DateTime.h"
#include "engine/time/WallClock.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParticles.h"
#include "support/TestSupport.h"
#include "ui/UIBrain.h"
#include "ui/UITemplate.h"
#include "upgrade/BuildSlot.h"
#include "upgrade/MoneyBrain.h"
#include "upgrade/UpgradeBrain.h"
#include "upgrade/UpgradeSceneCamera.h"
#include "upgrade/UpgradeTutorial.h"

namespace Quillmoor::Core::Upgrade {
namespace {

using Engine::DateTime;
using Engine::Vec2;
using Engine::Vec3;
using Engine::WallClock;
using Json = nlohmann::json;
using Money::MoneyBrain;

constexpr int64_t MINUTE = DateTime::TICKS_PER_MINUTE;
constexpr int64_t HOUR = DateTime::TICKS_PER_HOUR;

// Hospital: 300 / 1000 / 5000 coins for 100 / 200 / 400 an hour and 1 / 2 / 4 vehicle places;
// ambulances 50 / 80 / 120 coins with bonuses 2 / 3 / 4. The police and fire stations have one
// level and one vehicle each.
Json TestTables() {
    Json builds = Json::array();
    const int cost[] = {300, 1000, 5000}, income[] = {100, 200, 400};
    for (int l = 1; l <= 3; ++l)
        builds.push_back({{"prefab", "City/Buildings/Hospital_" + std::to_string(l)}, {"icon", "IconHospital"},
                          {"buildType", "Hospital"}, {"vehicleType", "Ambulance"}, {"level", l},
                          {"upgradeCost", cost[l - 1]}, {"income", income[l - 1]}, {"vehicleSlotCount", l == 3 ? 4 : l}});
    builds.push_back({{"prefab", "City/Buildings/PoliceStation_1"}, {"icon", "IconPoliceStation"},
                      {"buildType", "PoliceStation"}, {"vehicleType", "PoliceCar"}, {"level", 1},
                      {"upgradeCost", 2000}, {"income", 30}, {"vehicleSlotCount", 1}});
    builds.push_back({{"prefab", "City/Buildings/FireDepartment_1"}, {"icon", "IconFireDepartment"},
                      {"buildType", "FireDepartment"}, {"vehicleType", "FireCar"}, {"level", 1},
                      {"upgradeCost", 4000}, {"income", 10}, {"vehicleSlotCount", 1}});
    Json vehicles = Json::array();
    const int vcost[] = {50, 80, 120};
    for (int l = 1; l <= 3; ++l)
        vehicles.push_back({{"prefab", "City/Vehicles/Ambulance"}, {"vehicleType", "Ambulance"}, {"icon", "IconAmbulance"},
                            {"level", l}, {"upgradeCost", vcost[l - 1]}, {"incomePercent", l + 1}});
    vehicles.push_back({{"prefab", "City/Vehicles/PoliceCar"}, {"vehicleType", "PoliceCar"}, {"icon", "IconPoliceCar"},
                        {"level", 1}, {"upgradeCost", 1500}, {"incomePercent", 1}});
    vehicles.push_back({{"prefab", "City/Vehicles/FireCar"}, {"vehicleType", "FireCar"}, {"icon", "IconFireCar"},
                        {"level", 1}, {"upgradeCost", 3000}, {"incomePercent", 1}});
    return {{"UpgradeableBuilds", builds}, {"UpgradeableVehicles", vehicles}};
}

// The plots further along the street, the fourth to the sixth, with two levels and one vehicle
// each: the blood bank's first level, at the far end, is the cheapest thing in the city.
struct NewPlot {
    size_t slot;
    Enum_UpgradeType build, vehicle;
    int cost, income, vehicleCost, bonus;
};
constexpr NewPlot NEW_PLOTS[] = {
    {3, Enum_UpgradeType::CoastGuard, Enum_UpgradeType::RescueTruck, 400, 40, 200, 1},
    {4, Enum_UpgradeType::RoadService, Enum_UpgradeType::TowTruck, 600, 60, 300, 2},
    {5, Enum_UpgradeType::BloodBank, Enum_UpgradeType::BloodVan, 20, 90, 450, 3},
};

Json WithTheNewPlots(Json tables) {
    for (const NewPlot& p : NEW_PLOTS) {
        const std::string build(Engine::EnumName(p.build)), vehicle(Engine::EnumName(p.vehicle));
        for (int l = 1; l <= 2; ++l)
            tables["UpgradeableBuilds"].push_back(
                {{"prefab", "City/Buildings/" + build + "_" + std::to_string(l)}, {"icon", "Icon" + build},
                 {"buildType", build}, {"vehicleType", vehicle}, {"level", l}, {"upgradeCost", p.cost * l},
                 {"income", p.income * l}, {"vehicleSlotCount", l}});
        tables["UpgradeableVehicles"].push_back({{"prefab", "City/Vehicles/" + vehicle}, {"vehicleType", vehicle},
                                                 {"icon", "Icon" + vehicle}, {"level", 1},
                                                 {"upgradeCost", p.vehicleCost}, {"incomePercent", p.bonus}});
    }
    return tables;
}

class CityTest : public ::testing::Test {
protected:
    void SetUp() override {
        WallClock::SetOverride(DateTime(2024, 6, 1, 12, 0, 0, Engine::DateTimeKind::Utc).Ticks());
        WriteTables(TestTables());
    }
    void TearDown() override {
        WallClock::ClearOverride();
        WallClock::SetTimeZone("");
    }
    void WriteTables(const Json& tables) {
        std::ifstream in(world.DataFolder() / "Global Settings.json");
        Json settings = Json::parse(in);
        settings.merge_patch(tables);
        world.WriteData("Global Settings", settings.dump());
    }
    // The game up in its gameplay state, the stored levels as given (slot 4821 is the hospital).
    void Boot(int buildLevel = 0, int vehicleLevel = 0, float money = 0.0f) {
        world.StartApp();
        world.App().GetPrefs().SetInt("4821_buildLevel", buildLevel);
        world.App().GetPrefs().SetInt("4821_vehicleLevel", vehicleLevel);
        world.App().GetPrefs().SetFloat("money", money);
        world.Quit();
        world.Boot();
        world.App().Step(2);
    }
    Engine::HeadlessApp& App() { return world.App(); }
    UpgradeBrain& Brain() { return *UpgradeBrain::Instance(); }
    BuildSlot& Slot(size_t i) { return *dynamic_cast<BuildSlot*>(Brain().buildSlots.at(i).Get()); }
    BuildSlot& Hospital() { return Slot(0); }
    UpgradeSceneCamera& Camera() { return *Brain().upgradeSceneCamera; }
    MoneyBrain& Money() { return *MoneyBrain::Instance(); }
    void Open() {
        Brain().SetActiveUpgradeScene(true);
        App().Step(2);
    }
    const char* State() { return GameBrain::Instance()->GetStateBrain().CurrentState()->Name(); }
    // A finger pressed at a screen point, moved through the others one frame each, and lifted.
    void Drag(const std::vector<Vec2>& points) {
        auto& headless = App().Headless();
        headless.Press(points.front());
        App().Step();
        for (size_t i = 1; i < points.size(); ++i) {
            headless.Move(points[i]);
            App().Step();
        }
        headless.Release(points.back());
        App().Step();
    }
    Vec2 ScreenOf(const Engine::Object& object, float height = 3.0f) {
        return Vec2(Camera().camera->WorldToScreenPoint(object.GetTransform().Position() + Vec3(0, height, 0)));
    }
    void TapSlot(BuildSlot& slot) { Drag({ScreenOf(slot.GetObject())}); }
    // Where a finger of the tutorial points: the tip of its sprite, which is its pivot.
    Vec2 TipOf(const Engine::Object& finger) { return finger.GetComponent<Engine::RectTransform>()->ScreenPosition(); }
    // Pans the street with drags of at most 400 px until the camera looks at the slot.
    void LookAt(BuildSlot& slot) {
        float pixels = (slot.GetTransform().Position().x - Camera().GetTransform().Position().x) / Camera().sensitivity;
        while (std::abs(pixels) > 0.5f) {
            const float step = std::clamp(pixels, -400.0f, 400.0f);
            Drag({{270 + step / 2, 600}, {270 - step / 2, 600}});
            pixels -= step;
        }
        // A street that would not pan (the tutorial's first step) must not pass for one that did.
        EXPECT_NEAR(Camera().GetTransform().Position().x, slot.GetTransform().Position().x, 0.1f) << "not in view";
    }
    // A focused slot left with a press on the street above the panel, and the zoom-out.
    void LeavePlot() {
        Drag({{270, 850}});
        App().StepSeconds(0.6);
    }
    std::vector<bool> GroundsShown(BuildSlot& slot) {
        std::vector<bool> shown;
        for (const auto& ground : slot.buildGrounds) shown.push_back(ground->ActiveSelf());
        return shown;
    }

    TestSupport::GameWorld world;
};

// --- Stored progress and income -------------------------------------------------------------------

TEST_F(CityTest, TheSlotKeepsItsLevelsUnderKeysOfItsIdAndEarnsWithTheWholeBonus) {
    Boot();
    BuildSlot& hospital = Hospital();
    ASSERT_EQ(hospital.id, 4821);
    hospital.SetCurrentBuildLevel(2);
    hospital.SetCurrentVehicleLevel(1);
    hospital.StampLastClaim();
    Engine::Prefs& prefs = App().GetPrefs();
    EXPECT_EQ(prefs.GetInt("4821_buildLevel"), 2);
    EXPECT_EQ(prefs.GetInt("4821_vehicleLevel"), 1);
    EXPECT_TRUE(std::regex_match(prefs.GetString("4821_lastClaim"), std::regex("-[0-9]{19}")))
        << prefs.GetString("4821_lastClaim");

    struct Case {
        int build, vehicle, income;
    };
    for (const Case& c : {Case{0, 3, 0}, Case{1, 0, 100}, Case{1, 1, 300}, Case{3, 0, 400}, Case{2, 3, 1000}}) {
        hospital.SetCurrentBuildLevel(c.build);
        hospital.SetCurrentVehicleLevel(c.vehicle);
        EXPECT_EQ(hospital.CurrentIncome(), c.income) << c.build << " " << c.vehicle;
    }

    // A second slot with the same id shares everything.
    Engine::Object* twin = App().GetScene().CreateObject("twin", Brain().upgradeScene.Get());
    twin->SetActive(false);
    auto* copy = twin->AddComponent<BuildSlot>();
    copy->id = 4821;
    EXPECT_EQ(copy->CurrentBuildLevel(), 2);
    EXPECT_EQ(copy->LastClaimTimestamp(), hospital.LastClaimTimestamp());
}

TEST_F(CityTest, ANeverClaimedSlotReadsNowWithoutStoringIt) {
    Boot();
    const std::string key = "7305_lastClaim";
    EXPECT_EQ(Slot(1).LastClaimTimestamp(), Scripts::Utilities::Utilities::ToBinaryText(DateTime::Now()));
    EXPECT_FALSE(App().GetPrefs().HasKey(key));
    WallClock::Advance(3 * HOUR);
    EXPECT_EQ(Slot(1).CalculateReward(), 0) << "it always reads the present";
}

// --- Rewards --------------------------------------------------------------------------------------

TEST(BuildSlotReward, CountsWholeHoursAndTheMinutesShareWithoutSeconds) {
    struct Case {
        int64_t elapsed;
        int income, reward;
    };
    const Case cases[] = {
        {2 * HOUR + 45 * MINUTE + 30 * DateTime::TICKS_PER_SECOND, 100, 275},
        {26 * HOUR + 10 * MINUTE, 60, 1570},
        {24 * HOUR + 30 * MINUTE, 10, 245},
        {59 * DateTime::TICKS_PER_SECOND, 30, 0},
        {1 * MINUTE, 30, 0},  // half a coin truncates away
        {2 * MINUTE, 30, 1},
        {-90 * MINUTE, 100, -150},  // the clock was set back
        {5 * HOUR, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildSlot::RewardFor(c.elapsed, c.income), c.reward) << c.elapsed;
}

TEST_F(CityTest, TheElapsedTimeSurvivesATimeZoneChange) {
    WallClock::SetTimeZone("UTC0");
    Boot(1);
    Hospital().StampLastClaim();
    WallClock::SetTimeZone("JST-9");
    WallClock::Advance(2 * HOUR + 45 * MINUTE + 30 * DateTime::TICKS_PER_SECOND);
    EXPECT_EQ(Hospital().CalculateReward(), 275);
}

TEST_F(CityTest, TheRewardDisplayShowsOnlyAClaimableReward) {
    Boot(1);
    Hospital().StampLastClaim();
    Open();
    Engine::Object& bubble = *Hospital().rewardParent;
    EXPECT_FALSE(bubble.ActiveSelf());
    WallClock::Advance(30 * MINUTE);
    App().StepSeconds(UpgradeBrain::REFRESH_SECONDS);
    EXPECT_TRUE(bubble.ActiveSelf()) << "the 10-second refresh";
    EXPECT_EQ(Hospital().rewardText->text, std::string("50") + UpgradeBrain::COIN_TAG);
}

TEST_F(CityTest, AStoredClaimTimeThatIsNoDateReadsAsNowAndTheClaimMendsIt) {
    Boot(1);
    App().GetPrefs().SetString("4821_lastClaim", "yesterday");
    Engine::Log::Capture log;
    EXPECT_EQ(Hospital().CalculateReward(), 0);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
    Hospital().Claim();
    EXPECT_TRUE(std::regex_match(App().GetPrefs().GetString("4821_lastClaim"), std::regex("-[0-9]{19}")));
}

TEST_F(CityTest, AClaimPaysTheRewardAndRestartsTheClock) {
    Boot(1, 0, 10.0f);
    Hospital().StampLastClaim();
    WallClock::Advance(3 * HOUR);
    Open();
    Brain().coinParticle.Reset();
    Hospital().Claim();  // no coin effect to carry the coins: paid at once
    EXPECT_FLOAT_EQ(Money().CurrentMoney(), 310.0f);
    EXPECT_EQ(Hospital().CalculateReward(), 0);
    EXPECT_FALSE(Hospital().rewardParent->ActiveSelf());

    // The clock set back before the last claim: nothing paid, nothing taken.
    WallClock::Advance(-2 * HOUR);
    Hospital().Claim();
    EXPECT_FLOAT_EQ(Money().CurrentMoney(), 310.0f);
}

// The city's own coin burst: the balance grows as the coins land, from the second one on, and
// ends with the whole reward (the last-particle event comes while one coin still flies).
TEST_F(CityTest, AClaimCarriedByCoinsPaysTheWholeRewardOverTheArrivals) {
    Boot(1, 0, 0.0f);
    Hospital().StampLastClaim();
    WallClock::Advance(1 * HOUR);
    Open();
    UpgradeBrain& brain = Brain();
    ASSERT_TRUE(brain.coinParticle);
    auto* coins = brain.coinParticle->GetComponent<Engine::UiParticles>();
    ASSERT_TRUE(coins);
    std::vector<float> balances;
    coins->onParticleFinished.Add(this, [&] { balances.push_back(Money().CurrentMoney()); });
    Hospital().Claim();
    EXPECT_EQ(brain.totalCount, 100);
    EXPECT_EQ(coins->ParticlesInFlight(), coins->particleCount);
    EXPECT_FLOAT_EQ(Money().CurrentMoney(), 0.0f) << "paid as the coins arrive";
    App().StepSeconds(2.0);
    EXPECT_EQ(coins->ParticlesInFlight(), 0);
    ASSERT_EQ(balances.size(), static_cast<size_t>(coins->particleCount));
    EXPECT_FLOAT_EQ(balances.front(), 0.0f) << "the first coin's arrival pays nothing";
    EXPECT_GT(balances[2], balances[1]);
    EXPECT_TRUE(std::is_sorted(balances.begin(), balances.end()));
    EXPECT_FLOAT_EQ(Money().CurrentMoney(), 100.0f) << "the whole reward";
    EXPECT_FLOAT_EQ(brain.OwedCoins(), 0.0f);
    EXPECT_FALSE(Camera().isFocused);
    coins->onParticleFinished.RemoveOwner(this);
}

// --- Creation and purchases -------------------------------------------------------------------------

TEST_F(CityTest, ASlotRebuildsItsStoredLevelsWhenTheCityFirstOpens) {
    Boot(2, 2);
    Open();
    BuildSlot& hospital = Hospital();
    EXPECT_EQ(GroundsShown(hospital), (std::vector<bool>{false, false, true, false}));
    Engine::Object* building = hospital._currentObjectHolder.Get();
    ASSERT_TRUE(building);
    EXPECT_EQ(building->GetName(), "Hospital 2");
    ASSERT_EQ(hospital.vehicles.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(hospital.vehicles[i]->GetParent(), building->Children()[i].get()) << "vehicle " << i << " at place " << i;
    EXPECT_EQ(hospital.CurrentVehicleCount, 2);
    // A slot never bought: ground 0 and the for-sale table, no reward, no display.
    BuildSlot& police = Slot(1);
    EXPECT_EQ(GroundsShown(police)[0], true);
    EXPECT_EQ(police._currentObjectHolder->GetName(), "For Sale");
    EXPECT_EQ(police.CalculateReward(), 0);
    EXPECT_FALSE(police.rewardParent->ActiveSelf());
}

TEST_F(CityTest, AStoredLevelWithoutItsRowStopsTheSlotWithANamedError) {
    Boot(3);
    WriteTables({{"UpgradeableBuilds", {TestTables()["UpgradeableBuilds"][0], TestTables()["UpgradeableBuilds"][3],
                                        TestTables()["UpgradeableBuilds"][4]}}});
    world.Quit();
    world.Boot();
    world.App().Step(2);
    Engine::Log::Capture log;
    Open();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "[BuildSlot] Can not find target build : Hospital_3"));
    EXPECT_EQ(GroundsShown(Hospital()), (std::vector<bool>{false, false, false, true}));
    EXPECT_FALSE(Hospital()._currentObjectHolder);
}

TEST_F(CityTest, BuyingABuildingPaysAtOnceSwapsTheGroundAndStaysBusyForItsAnimation) {
    Boot(0, 0, 300.0f);
    Open();
    BuildSlot& hospital = Hospital();
    Engine::Ref<Engine::Object> table = hospital._currentObjectHolder;
    int bought = 0;
    UpgradeBrain::OnBuildBuyed.Add(&hospital, [&] { ++bought; });
    Brain().SetSelectedBuildSlot(&hospital);
    Brain().UpgradeBuild();
    EXPECT_FLOAT_EQ(Money().CurrentMoney(), 0.0f) << "a price equal to the balance leaves 0";
    EXPECT_EQ(bought, 1);
    EXPECT_TRUE(Brain().IsBusy);
    EXPECT_EQ(hospital.CurrentBuildLevel(), 1);
    App().StepSeconds(0.75);
    EXPECT_EQ(GroundsShown(hospital), (std::vector<bool>{false, true, false, false}));
    EXPECT_FALSE(table) << "the table goes when the building starts to grow";
    App().StepSeconds(0.6);
    EXPECT_TRUE(Brain().IsBusy);
    App().StepSeconds(0.1);
    EXPECT_FALSE(Brain().IsBusy) << "1.4 s without vehicles";
    EXPECT_EQ(hospital._currentObjectHolder->GetName(), "Hospital 1");
    EXPECT_EQ(hospital._currentObjectHolder->GetTransform().LocalScale(), Vec3(1.0f));
}

TEST_F(CityTest, ABuildingPurchaseDropsTheUnclaimedRewardAVehiclePurchaseKeepsIt) {
    Boot(1, 0, 5000.0f);
    Hospital().StampLastClaim();
    Open();
    Brain().SetSelectedBuildSlot(&Hospital());
    WallClock::Advance(1 * HOUR);
    EXPECT_EQ(Hospital().CalculateReward(), 100);
    Brain().UpgradeVehicle();
    EXPECT_EQ(Hospital().CalculateReward(), 300) << "the higher income over the whole hour";
    App().StepSeconds(0.8);
    EXPECT_FALSE(Brain().IsBusy);
    EXPECT_FLOAT_EQ(Money().CurrentMoney(), 4950.0f);

    Brain().UpgradeBuild();
    EXPECT_EQ(Hospital().CalculateReward(), 0);
    // With a vehicle the purchase takes 2.1 s, and the vehicle moves to the new building.
    App().StepSeconds(2.0);
    EXPECT_TRUE(Brain().IsBusy);
    App().StepSeconds(0.15);
    EXPECT_FALSE(Brain().IsBusy);
    Engine::Object* building = Hospital()._currentObjectHolder.Get();
    ASSERT_EQ(Hospital().vehicles.size(), 1u);
    EXPECT_EQ(Hospital().vehicles[0]->GetParent(), building->Children()[0].get());
    EXPECT_EQ(Hospital().vehicles[0]->GetTransform().LocalScale(), Vec3(1.0f));
}

TEST_F(CityTest, PurchasesThatCannotHappenDoNothing) {
    Boot(1, 1, 10000.0f);
    Open();
    UpgradeBrain& brain = Brain();
    brain.UpgradeBuild();  // nothing selected
    EXPECT_EQ(Hospital().CurrentBuildLevel(), 1);
    brain.SetSelectedBuildSlot(&Hospital());
    brain.UpgradeVehicle();  // the level-1 hospital holds one vehicle
    EXPECT_EQ(Hospital().CurrentVehicleLevel(), 1);
    brain.IsBusy = true;
    brain.UpgradeBuild();
    EXPECT_EQ(Hospital().CurrentBuildLevel(), 1);
    EXPECT_FLOAT_EQ(Money().CurrentMoney(), 10000.0f);
}

// --- The panel and the badge -------------------------------------------------------------------------

TEST_F(CityTest, ThePanelShowsTheNextLevelsAndGreysWhatCannotBeBought) {
    struct Case {
        const char* what;
        int build, vehicle;
        float money;
        const char* buildIncome;
        std::string buildCost;
        float buildFill;
        bool buildOn;
        std::string vehicleCost;
        float vehicleFill;
        bool vehicleOn;
    };
    const std::string coin = UpgradeBrain::COIN_TAG;
    const Case cases[] = {
        {"nothing built", 0, 0, 299.0f, "100/h", "300" + coin, 0.0f, false, " No Have Car Slot ", 0.0f, false},
        {"a price equal to the balance", 0, 0, 300.0f, "100/h", "300" + coin, 0.0f, true, " No Have Car Slot ", 0.0f, false},
        {"level 1, a vehicle to buy", 1, 0, 50.0f, "200/h", "1000" + coin, 1.0f / 3.0f, false, "50" + coin, 0.0f, true},
        {"highest level", 3, 1, 0.0f, "400/h", "Max", 1.0f, false, "80" + coin, 1.0f / 3.0f, false},
        {"every vehicle, a free place", 3, 3, 0.0f, "400/h", "Max", 1.0f, false, " Max ", 1.0f, false},
    };
    for (const Case& c : cases) {
        Boot(c.build, c.vehicle, c.money);
        Open();
        UpgradeBrain& brain = Brain();
        brain.SetSelectedBuildSlot(&Hospital());
        brain.SetSelectedVehicleSlot(&Hospital());
        EXPECT_TRUE(brain.upgradeButtonsObject->ActiveSelf()) << c.what;
        EXPECT_EQ(brain.buildIncomeText->text, c.buildIncome) << c.what;
        EXPECT_EQ(brain.buildUpgradeCostText->text, c.buildCost) << c.what;
        EXPECT_FLOAT_EQ(brain.buildLevelSlider->fillAmount, c.buildFill) << c.what;
        EXPECT_EQ(brain.buildButton->interactable, c.buildOn) << c.what;
        EXPECT_EQ(brain.buildButton->GetObject().GetComponent<Engine::Image>()->color,
                  c.buildOn ? brain.originalColor : UpgradeBrain::GREY) << c.what;
        EXPECT_EQ(brain.vehicleUpgradeCostText->text, c.vehicleCost) << c.what;
        EXPECT_FLOAT_EQ(brain.vehicleLevelSlider->fillAmount, c.vehicleFill) << c.what;
        EXPECT_EQ(brain.vehicleButton->interactable, c.vehicleOn) << c.what;
        EXPECT_EQ(brain.vehicleButton->GetObject().GetComponent<Engine::Image>()->color,
                  c.vehicleOn ? brain.originalColor : UpgradeBrain::GREY) << c.what;
    }
}

TEST_F(CityTest, EveryVehicleBoughtAndEveryPlaceTakenReadsNoCarSlot) {
    Json tables = TestTables();
    tables["UpgradeableBuilds"][2]["vehicleSlotCount"] = 3;
    WriteTables(tables);
    Boot(3, 3);
    Open();
    Brain().SetSelectedBuildSlot(&Hospital());
    Brain().SetSelectedVehicleSlot(&Hospital());
    EXPECT_EQ(Hospital().CurrentVehicleCount, 3);
    EXPECT_EQ(Brain().vehicleUpgradeCostText->text, " No Have Car Slot ") << "three vehicles in three places";
    Brain().SetFocusOutFromBuildSlot();
    EXPECT_FALSE(Brain().upgradeButtonsObject->ActiveSelf());
    EXPECT_FALSE(Brain().selectedSlot);
}

// One visit after another, each slot's vehicle row shows its own vehicle and bonus, whichever way
// the row reads: the next one to buy, none built yet, or every vehicle bought with no place left.
TEST_F(CityTest, EachSlotsVehicleRowShowsItsOwnVehicleAfterAnotherSlot) {
    Json tables = TestTables();
    tables["UpgradeableBuilds"][2]["vehicleSlotCount"] = 3;
    WriteTables(tables);
    Boot(3, 3);
    App().GetPrefs().SetInt("1964_buildLevel", 1);
    Open();
    App().StepSeconds(0.6);
    struct Case {
        size_t slot;
        const char* icon;
        const char* bonus;
        std::string cost;
    };
    const std::string coin = UpgradeBrain::COIN_TAG;
    const Case visits[] = {
        {2, "IconFireCar", "+1%", "3000" + coin},
        {1, "IconPoliceCar", "+1%", " No Have Car Slot "},  // nothing built
        {0, "IconAmbulance", "+4%", " No Have Car Slot "},  // every vehicle bought, every place taken
        {2, "IconFireCar", "+1%", "3000" + coin},
        {0, "IconAmbulance", "+4%", " No Have Car Slot "},
    };
    for (const Case& c : visits) {
        LookAt(Slot(c.slot));
        TapSlot(Slot(c.slot));
        ASSERT_EQ(Brain().selectedSlot.Get(), &Slot(c.slot)) << c.icon;
        EXPECT_EQ(Brain().vehicleUpgradeCostText->text, c.cost) << c.icon;
        EXPECT_EQ(Brain().vehicleImage->SpriteName(), c.icon) << "slot " << c.slot;
        EXPECT_EQ(Brain().vehicleIncomeText->text, c.bonus) << "slot " << c.slot;
        App().StepSeconds(0.6);
        LeavePlot();
    }
}

TEST_F(CityTest, TheBadgeLightsWheneverSomeNextLevelIsAffordable) {
    Boot();
    Engine::Object& badge = *Brain().upgradeNotificationBadge;
    EXPECT_EQ(badge.GetParent(), UI::UIBrain::Instance()->upgradeSceneOpenButton.Get()) << "it sits on the city button";
    struct Case {
        float money;
        bool lit;
    };
    // 50 buys only the hospital's first ambulance, which it has no building for: still lit.
    for (const Case& c : {Case{49.0f, false}, Case{50.0f, true}, Case{299.0f, true}, Case{-300.0f, false}}) {
        Money().ChangeMoney(c.money - Money().CurrentMoney());
        EXPECT_EQ(badge.ActiveSelf(), c.lit) << c.money;
    }
    // Every hospital vehicle bought: the hospital never lights it, whatever the balance.
    App().GetPrefs().SetInt("4821_vehicleLevel", 3);
    App().GetPrefs().SetInt("7305_buildLevel", 1);
    App().GetPrefs().SetInt("1964_buildLevel", 1);
    Money().ChangeMoney(100000.0f);
    EXPECT_FALSE(badge.ActiveSelf());
}

// --- Opening and closing -----------------------------------------------------------------------------

TEST_F(CityTest, OpeningAndClosingSwapsTheStateTheCanvasesAndTheCameras) {
    Boot();
    UpgradeBrain& brain = Brain();
    Engine::Object* mainCamera = &Engine::Camera::Main()->GetObject();
    bool toggled = false;
    UpgradeBrain::OnStoreToggled.Add(&brain, [&](bool open) { toggled = open; });
    Open();
    EXPECT_STREQ(State(), "CutSceneState");
    EXPECT_TRUE(brain.isUpgradeSceneActivated);
    EXPECT_TRUE(toggled);
    EXPECT_TRUE(brain.upgradeScene->ActiveSelf());
    EXPECT_TRUE(brain.upgradeSceneCanvas->ActiveSelf());
    EXPECT_FALSE(brain.gameplayCanvas->ActiveSelf());
    EXPECT_FALSE(mainCamera->ActiveSelf());
    EXPECT_EQ(Engine::Camera::Main(), Camera().camera.Get());

    brain.SetActiveUpgradeScene(false);
    App().Step(2);
    EXPECT_STREQ(State(), "GamePlayState");
    EXPECT_FALSE(brain.isUpgradeSceneActivated);
    EXPECT_FALSE(toggled);
    EXPECT_FALSE(brain.upgradeScene->ActiveSelf());
    EXPECT_TRUE(brain.gameplayCanvas->ActiveSelf());
    EXPECT_TRUE(mainCamera->ActiveSelf());
    EXPECT_EQ(Engine::Camera::Main(), mainCamera->GetComponent<Engine::Camera>());
}

// The city's models are read with the game scene, so that the first opening need not wait for
// them: a street damaged after that still shows. One damaged before is reported when the city
// opens, as the street's renderer reads it, and the boot says nothing of it.
TEST_F(CityTest, TheCitysModelsAreReadWithTheGameSceneAndAFaultIsReportedAtTheOpening) {
    std::ifstream in(world.DataFolder() / "Models/City/Street.json");
    const std::string street((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const bool damagedBeforeBoot : {false, true}) {
        SCOPED_TRACE(damagedBeforeBoot ? "damaged before the boot" : "damaged after the boot");
        world.WriteData("Models/City/Street", street);
        if (damagedBeforeBoot) world.WriteData("Models/City/Street", R"({"parts": [ )");
        Engine::Log::Capture capture;
        Boot();
        EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 0u);
        if (!damagedBeforeBoot) world.WriteData("Models/City/Street", R"({"parts": [ )");
        Open();
        const Engine::Object* shown = TestSupport::FindIncludingInactive(App().GetScene(), "Street");
        const auto* renderer = shown ? shown->GetComponent<Engine::MeshRenderer>() : nullptr;
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->GetMesh() == nullptr, damagedBeforeBoot);
        EXPECT_EQ(capture.Count(Engine::LogLevel::Error), damagedBeforeBoot ? 1u : 0u);
        if (damagedBeforeBoot) {
            EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "Models/City/Street.json: is not valid JSON"));
        }
        world.Quit();
    }
}

// --- The plots along the street ---------------------------------------------------------------------

// A save from before the street grew holds only the first three plots' keys: they keep their
// progress, and the plots further along stand unbought and store nothing until bought.
TEST_F(CityTest, ASaveFromBeforeTheNewPlotsLoadsThemUnbought) {
    WriteTables(WithTheNewPlots(TestTables()));
    world.StartApp();
    const std::pair<const char*, int> saved[] = {
        {"4821_buildLevel", 2}, {"4821_vehicleLevel", 1}, {"7305_buildLevel", 1}, {"1964_buildLevel", 1}};
    for (const auto& [key, value] : saved) world.App().GetPrefs().SetInt(key, value);
    world.App().GetPrefs().SetFloat("money", 75.0f);
    world.Quit();
    world.Boot();
    App().Step(2);
    Open();
    ASSERT_EQ(Brain().buildSlots.size(), 3 + std::size(NEW_PLOTS));
    for (const auto& [key, value] : saved) EXPECT_EQ(App().GetPrefs().GetInt(key), value) << key;
    EXPECT_EQ(Hospital()._currentObjectHolder->GetName(), "Hospital 2");
    EXPECT_EQ(Hospital().vehicles.size(), 1u);
    EXPECT_EQ(Slot(2)._currentObjectHolder->GetName(), "FireDepartment 1");
    for (const NewPlot& p : NEW_PLOTS) {
        SCOPED_TRACE(Engine::EnumName(p.build));
        BuildSlot& slot = Slot(p.slot);
        EXPECT_EQ(slot.BuildType, p.build);
        EXPECT_EQ(slot.VehicleType, p.vehicle);
        EXPECT_EQ(slot.CurrentBuildLevel(), 0);
        EXPECT_EQ(slot.CurrentVehicleLevel(), 0);
        EXPECT_EQ(GroundsShown(slot)[0], true);
        ASSERT_TRUE(slot._currentObjectHolder);
        EXPECT_EQ(slot._currentObjectHolder->GetName(), "For Sale");
        EXPECT_TRUE(slot.vehicles.empty());
        EXPECT_EQ(slot.CalculateReward(), 0);
        EXPECT_FALSE(slot.rewardParent->ActiveSelf());
        for (const char* suffix : {"_buildLevel", "_vehicleLevel", "_lastClaim"})
            EXPECT_FALSE(App().GetPrefs().HasKey(std::to_string(slot.id) + suffix)) << suffix;
    }
    EXPECT_FLOAT_EQ(Money().CurrentMoney(), 75.0f);
}

// Each new plot goes the way of the first three: found along the street, bought, given its
// vehicle, raised a level with the vehicle moving along, and rebuilt the same after a restart.
TEST_F(CityTest, EachNewPlotIsBoughtUpgradedAndKeptLikeTheFirstThree) {
    WriteTables(WithTheNewPlots(TestTables()));
    const float money = 10000.0f;
    for (const NewPlot& p : NEW_PLOTS) {
        SCOPED_TRACE(Engine::EnumName(p.build));
        Boot(0, 0, money);
        // Past the first visit's tutorial, which would hold the street still.
        App().GetPrefs().SetInt(UpgradeTutorial::DONE_KEY, 1);
        Open();
        App().StepSeconds(0.6);
        BuildSlot& slot = Slot(p.slot);
        LookAt(slot);
        TapSlot(slot);
        ASSERT_EQ(Brain().selectedSlot.Get(), &slot);
        EXPECT_EQ(Brain().buildUpgradeCostText->text, std::to_string(p.cost) + UpgradeBrain::COIN_TAG);
        EXPECT_EQ(Brain().buildImage->SpriteName(), "Icon" + std::string(Engine::EnumName(p.build)));
        Brain().UpgradeBuild();
        App().StepSeconds(1.5);
        EXPECT_EQ(Brain().vehicleUpgradeCostText->text, std::to_string(p.vehicleCost) + UpgradeBrain::COIN_TAG);
        Brain().UpgradeVehicle();
        App().StepSeconds(0.8);
        EXPECT_FLOAT_EQ(Money().CurrentMoney(), money - static_cast<float>(p.cost + p.vehicleCost));
        EXPECT_EQ(slot.CurrentIncome(), p.income * (1 + p.bonus));
        Brain().UpgradeBuild();
        App().StepSeconds(2.2);
        EXPECT_FALSE(Brain().IsBusy);
        const int id = slot.id;

        world.Quit();
        world.Boot();
        App().Step(2);
        Open();
        BuildSlot& again = Slot(p.slot);
        EXPECT_EQ(again.id, id);
        EXPECT_EQ(GroundsShown(again), (std::vector<bool>{false, false, true, false}));
        ASSERT_TRUE(again._currentObjectHolder);
        EXPECT_EQ(again._currentObjectHolder->GetName(), std::string(Engine::EnumName(p.build)) + " 2");
        ASSERT_EQ(again.vehicles.size(), 1u);
        EXPECT_EQ(again.vehicles[0]->GetName(), Engine::EnumName(p.vehicle));
        EXPECT_EQ(again.vehicles[0]->GetParent(), again._currentObjectHolder->Children()[0].get());
        EXPECT_EQ(again.CurrentIncome(), 2 * p.income * (1 + p.bonus));
        for (size_t first = 0; first < 3; ++first) EXPECT_EQ(Slot(first).CurrentBuildLevel(), 0) << first;
    }
}

// The street pans from the first plot to the last and no further, and every plot, brought into
// view, opens at a tap.
TEST_F(CityTest, TheStreetPansFromTheFirstPlotToTheLastAndEveryPlotOpens) {
    Boot();
    Open();
    App().StepSeconds(0.6);
    const Engine::Transform& camera = Camera().GetTransform();
    const auto& slots = Brain().buildSlots;
    Drag({{500, 500}, {-20000, 500}});
    EXPECT_FLOAT_EQ(camera.Position().x, slots.back()->GetTransform().Position().x);
    Drag({{0, 500}, {20000, 500}});
    EXPECT_FLOAT_EQ(camera.Position().x, slots.front()->GetTransform().Position().x);
    for (size_t i = slots.size(); i-- > 0;) {  // from the far end back
        LookAt(Slot(i));
        TapSlot(Slot(i));
        EXPECT_EQ(Brain().selectedSlot.Get(), &Slot(i)) << i;
        App().StepSeconds(0.6);
        LeavePlot();
    }
}

// The first tutorial level comes round again when the campaign loops, now with the city button
// shown. Its hint follows a car on the board, far beyond what the city camera draws: wherever
// the street is panned, the finger stays well off the screen.
TEST_F(CityTest, TheBoardsHintStaysOffTheStreetWhenTheTutorialLevelComesRoundAgain) {
    world.StartApp();
    world.App().GetPrefs().SetInt(PrefsBrain::KEY_LEVELINDEX, 0);
    PrefsBrain::SetLevelNumber(31);
    world.Quit();
    world.Boot();
    App().StepSeconds(2.0);  // the ambulance's entry drive, then the first step
    Engine::Object* hint = App().GetScene().Find("TutorialHint");
    ASSERT_TRUE(hint);
    ASSERT_TRUE(hint->GetComponent<Engine::Animator>()->IsInState("Step1"));
    EXPECT_TRUE(UI::UIBrain::Instance()->upgradeSceneOpenButton->ActiveSelf());
    const Engine::Object* finger = App().GetScene().Find("Finger");
    ASSERT_TRUE(finger);
    Open();
    App().StepSeconds(0.6);
    const Vec2 screen(App().GetPlatform().FramebufferSize());
    for (size_t i = 0; i < Brain().buildSlots.size(); ++i) {
        LookAt(Slot(i));
        const Vec2 tip = TipOf(*finger);
        EXPECT_TRUE(tip.x < -screen.x || tip.x > 2 * screen.x || tip.y < -screen.y || tip.y > 2 * screen.y)
            << "at plot " << i << " the finger is at " << tip.x << ", " << tip.y;
    }
}

// The badge and the tutorial look at every plot: a balance that covers only the far end's
// blood bank lights the badge and starts the tutorial, which its purchase ends.
TEST_F(CityTest, APurchaseOnlyANewPlotOffersLightsTheBadgeAndLeadsTheTutorial) {
    WriteTables(WithTheNewPlots(TestTables()));
    Boot();
    Engine::Object& badge = *Brain().upgradeNotificationBadge;
    for (const auto& [money, lit] : {std::pair{19.0f, false}, std::pair{20.0f, true}}) {
        Money().ChangeMoney(money - Money().CurrentMoney());
        EXPECT_EQ(badge.ActiveSelf(), lit) << money;
    }
    auto* tutorial = App().GetScene().FindObjectOfType<UpgradeTutorial>();
    ASSERT_TRUE(tutorial);
    Open();
    App().StepSeconds(0.6);
    ASSERT_TRUE(tutorial->step1Finger->ActiveSelf());
    // The first finger's plot is the one in view; leaving it brings panning back.
    Drag({TipOf(*tutorial->step1Finger)});
    App().StepSeconds(0.6);
    LeavePlot();
    BuildSlot& bank = Slot(NEW_PLOTS[2].slot);
    LookAt(bank);
    TapSlot(bank);
    App().StepSeconds(0.6);
    Drag({TipOf(*tutorial->step2Finger)});
    EXPECT_EQ(bank.CurrentBuildLevel(), 1);
    EXPECT_EQ(App().GetPrefs().GetInt(UpgradeTutorial::DONE_KEY), 1);
    EXPECT_FALSE(badge.ActiveSelf()) << "the balance is spent";
}

// The badge's rules hold at each new plot on its own, every other plot having nothing more to
// offer (all its vehicles bought): the plot's cheapest next purchase lights it, even a vehicle
// it has no building for, and a plot at its top building level or with all its vehicles never
// does, whatever the balance.
TEST_F(CityTest, EachNewPlotLightsTheBadgeByTheSameRules) {
    WriteTables(WithTheNewPlots(TestTables()));
    Boot();
    Engine::Object& badge = *Brain().upgradeNotificationBadge;
    const auto& vehicleRows = GlobalSettingsHolder::GlobalSettings()->UpgradeableVehicles;
    const auto store = [&](const BuildSlot& slot, int build, int vehicles) {
        App().GetPrefs().SetInt(std::to_string(slot.id) + "_buildLevel", build);
        App().GetPrefs().SetInt(std::to_string(slot.id) + "_vehicleLevel", vehicles);
    };
    const auto litAt = [&](float money) {
        Money().ChangeMoney(money - Money().CurrentMoney());
        return badge.ActiveSelf();
    };
    for (size_t i = 0; i < Brain().buildSlots.size(); ++i)
        store(Slot(i), 0, UpgradeTables::CountVehicles(vehicleRows, Slot(i).VehicleType));
    for (const NewPlot& p : NEW_PLOTS) {
        SCOPED_TRACE(Engine::EnumName(p.build));
        BuildSlot& slot = Slot(p.slot);
        const float cheapest = static_cast<float>(std::min(p.cost, p.vehicleCost));
        store(slot, 0, 0);
        EXPECT_FALSE(litAt(cheapest - 1.0f));
        EXPECT_TRUE(litAt(cheapest));
        store(slot, 2, 0);
        EXPECT_FALSE(litAt(100000.0f)) << "the top building level";
        store(slot, 1, 1);
        EXPECT_FALSE(litAt(100000.0f)) << "every vehicle bought";
    }
}

// --- The city camera ---------------------------------------------------------------------------------

TEST_F(CityTest, DraggingPansWithinTheLimitsAndTheReleaseOfADragSelectsNothing) {
    Boot();
    Open();
    UpgradeSceneCamera& camera = Camera();
    camera.sensitivity = 0.05f;
    App().StepSeconds(0.6);
    const float startX = camera.GetTransform().Position().x;
    EXPECT_FLOAT_EQ(startX, camera.minMaxPositions.x);
    // 100 px to the left in one frame: 5 units to the right, and no tap.
    Drag({{300, 500}, {200, 500}});
    EXPECT_FLOAT_EQ(camera.GetTransform().Position().x, startX + 5.0f);
    EXPECT_FALSE(Brain().selectedSlot);
    // Far beyond either end.
    Drag({{500, 500}, {-5000, 500}});
    EXPECT_FLOAT_EQ(camera.GetTransform().Position().x, camera.minMaxPositions.y);
    Drag({{0, 500}, {5000, 500}});
    EXPECT_FLOAT_EQ(camera.GetTransform().Position().x, camera.minMaxPositions.x);
    // The tap after the drag selects: a finger that strays at most 1 px from where it went down.
    const Vec2 at = ScreenOf(Hospital().GetObject());
    Drag({at, at + Vec2(1, 0), at + Vec2(1, 1)});
    EXPECT_EQ(Brain().selectedSlot.Get(), &Hospital());
}

// A press that strays more than a pixel from where it went down is a drag, whatever its frames
// look like and whether or not the street may pan; ended over a slot, it opens nothing.
TEST_F(CityTest, ADragEndedOverASlotNeverOpensIt) {
    struct Case {
        const char* what;
        float money;  // 300 starts the tutorial, which turns panning off
        std::function<void(Vec2)> gesture;
    };
    const Case cases[] = {
        {"panning off, a drag across the street", 300.0f,
         [this](Vec2 at) { Drag({at - Vec2(200, 0), at - Vec2(150, 0), at - Vec2(100, 0), at - Vec2(50, 0), at}); }},
        {"a creep of a pixel a frame", 0.0f,
         [this](Vec2 at) {
             std::vector<Vec2> path;
             for (int i = 30; i >= 0; --i) path.push_back(at - Vec2(static_cast<float>(i), 0));
             Drag(path);
         }},
        {"its only move comes with the release", 0.0f,
         [this](Vec2 at) {
             App().Headless().Press(at - Vec2(150, 0));
             App().Step();
             App().Headless().Release(at);
             App().Step();
         }},
        {"straight up the screen", 0.0f,
         [this](Vec2 at) { Drag({at - Vec2(0, 120), at - Vec2(0, 60), at}); }},
    };
    for (const Case& c : cases) {
        Boot(0, 0, c.money);
        Open();
        App().StepSeconds(0.6);
        c.gesture(ScreenOf(Hospital().GetObject()));
        App().StepSeconds(0.6);
        EXPECT_FALSE(Brain().selectedSlot) << c.what;
        EXPECT_FALSE(Brain().upgradeButtonsObject->ActiveSelf()) << c.what;
        EXPECT_FALSE(Camera().isFocused) << c.what;
        TapSlot(Hospital());
        EXPECT_EQ(Brain().selectedSlot.Get(), &Hospital()) << c.what << ": the next tap opens it";
    }
}

TEST_F(CityTest, FocusingFliesToTheSlotAndZoomsToFiftyAndAPressElsewhereZoomsOut) {
    Boot();
    Open();
    App().StepSeconds(0.6);
    UpgradeSceneCamera& camera = Camera();
    const float fov = camera.originalFov;
    camera.lookBuildSlotOffset = {2, 0, 0};
    int focused = 0;
    UpgradeBrain::OnBuildFocused.Add(&camera, [&] { ++focused; });
    TapSlot(Slot(1));
    EXPECT_EQ(focused, 1);
    EXPECT_TRUE(Brain().upgradeButtonsObject->ActiveSelf()) << "the panel opens at once";
    App().StepSeconds(0.55);
    EXPECT_TRUE(camera.isFocused);
    EXPECT_FLOAT_EQ(camera.camera->FieldOfView(), 50.0f);
    const float focusX = Slot(1).GetTransform().Position().x + 2.0f;
    EXPECT_FLOAT_EQ(camera.GetTransform().Position().x, focusX);
    // Focused: a drag that starts on the panel neither pans nor leaves the focus.
    const Vec2 onPanel = Brain().upgradeButtonsObject->GetComponent<Engine::RectTransform>()->ScreenRect().Center();
    Drag({onPanel, onPanel - Vec2(100, 0), onPanel - Vec2(200, 0)});
    App().StepSeconds(0.6);
    EXPECT_FLOAT_EQ(camera.GetTransform().Position().x, focusX);
    EXPECT_TRUE(camera.isFocused);
    EXPECT_TRUE(Brain().upgradeButtonsObject->ActiveSelf());
    // A press on the street zooms out and keeps x.
    Drag({{270, 850}});
    EXPECT_FALSE(Brain().upgradeButtonsObject->ActiveSelf());
    App().StepSeconds(0.55);
    EXPECT_FALSE(camera.isFocused);
    EXPECT_TRUE(camera.canMove);
    EXPECT_FLOAT_EQ(camera.camera->FieldOfView(), fov);
    EXPECT_FLOAT_EQ(camera.GetTransform().Position().x, focusX);
}

TEST_F(CityTest, ClosingWhileFocusedPutsTheCameraBackToItsStart) {
    for (const double beforeClosing : {0.6, 0.2}) {  // focused, and still on the way
        Boot();
        Open();
        App().StepSeconds(0.6);
        UpgradeSceneCamera& camera = Camera();
        TapSlot(Slot(2));
        App().StepSeconds(beforeClosing);
        Brain().SetActiveUpgradeScene(false);
        App().StepSeconds(0.6);
        EXPECT_FLOAT_EQ(camera.GetTransform().Position().x, camera.minMaxPositions.x) << beforeClosing;
        EXPECT_FLOAT_EQ(camera.camera->FieldOfView(), camera.originalFov) << beforeClosing;
        EXPECT_FALSE(camera.isFocused) << beforeClosing;
        EXPECT_TRUE(camera.canMove) << beforeClosing;
        EXPECT_FALSE(Brain().selectedSlot) << beforeClosing;
    }
}

// --- The tutorial ------------------------------------------------------------------------------------

TEST_F(CityTest, TheTutorialGuidesTheFirstBuildingPurchaseOnce) {
    Boot(0, 0, 10.0f);
    auto* tutorial = App().GetScene().FindObjectOfType<UpgradeTutorial>();
    ASSERT_TRUE(tutorial);
    Engine::Object& tapFinger = *tutorial->step1Finger;
    Engine::Object& buyFinger = *tutorial->step2Finger;
    Open();
    EXPECT_FALSE(tapFinger.ActiveSelf()) << "nothing affordable: no tutorial yet";
    Brain().SetActiveUpgradeScene(false);
    App().Step(2);

    Money().ChangeMoney(290.0f);
    Open();
    EXPECT_TRUE(tapFinger.ActiveSelf());
    EXPECT_FALSE(Camera().canMove);
    App().StepSeconds(0.6);
    TapSlot(Slot(2));  // a slot it cannot afford still completes the first step
    EXPECT_FALSE(tapFinger.ActiveSelf());
    EXPECT_TRUE(buyFinger.ActiveSelf());
    // Closing and reopening before the end starts over at the first step.
    Brain().SetActiveUpgradeScene(false);
    App().Step(2);
    Open();
    EXPECT_TRUE(tapFinger.ActiveSelf());
    App().StepSeconds(0.6);
    TapSlot(Hospital());
    App().StepSeconds(0.6);
    Brain().UpgradeBuild();
    EXPECT_FALSE(buyFinger.ActiveSelf());
    EXPECT_EQ(App().GetPrefs().GetInt(UpgradeTutorial::DONE_KEY), 1);

    world.Quit();
    world.Boot();
    App().Step(2);
    Money().ChangeMoney(10000.0f);
    Open();
    tutorial = App().GetScene().FindObjectOfType<UpgradeTutorial>();
    EXPECT_FALSE(tutorial->step1Finger->ActiveSelf()) << "never again, also after a restart";
}

// The first visit as a new player plays it: each finger sits on what it points at (a tap at its
// tip does what it asks), and leaving the plot without buying takes the second finger away with
// the panel and brings the first back, on the plot just left, following it along the street.
TEST_F(CityTest, TheTutorialsFingersSitOnWhatTheyPointAtAndLeavingThePlotGoesBackToTheFirst) {
    Boot(0, 0, 300.0f);
    auto* tutorial = App().GetScene().FindObjectOfType<UpgradeTutorial>();
    ASSERT_TRUE(tutorial);
    Engine::Object& tapFinger = *tutorial->step1Finger;
    Engine::Object& buyFinger = *tutorial->step2Finger;
    const auto onBuyButton = [&] {
        return buyFinger.ActiveInHierarchy() &&
               Brain().buildButton->GetObject().GetComponent<Engine::RectTransform>()->ContainsScreenPoint(TipOf(buyFinger));
    };
    Open();
    App().StepSeconds(0.6);
    ASSERT_TRUE(tapFinger.ActiveInHierarchy());
    Drag({TipOf(tapFinger)});
    ASSERT_EQ(Brain().selectedSlot.Get(), &Hospital()) << "the first finger on the plot in view";
    App().StepSeconds(0.6);
    EXPECT_TRUE(onBuyButton());

    LeavePlot();
    EXPECT_FALSE(buyFinger.ActiveSelf()) << "no finger where the panel was";
    EXPECT_TRUE(tapFinger.ActiveInHierarchy());
    Drag({{400, 600}, {250, 600}});  // panning is back with the zoom-out
    Drag({TipOf(tapFinger)});
    ASSERT_EQ(Brain().selectedSlot.Get(), &Hospital()) << "the finger moved with its plot";
    EXPECT_FALSE(tapFinger.ActiveSelf());
    App().StepSeconds(0.6);
    EXPECT_TRUE(onBuyButton());

    // Left from another plot, the first finger points at that one.
    LeavePlot();
    LookAt(Slot(1));
    TapSlot(Slot(1));
    App().StepSeconds(0.6);
    EXPECT_TRUE(onBuyButton()) << "also where the purchase is too dear";
    LeavePlot();
    Drag({TipOf(tapFinger)});
    ASSERT_EQ(Brain().selectedSlot.Get(), &Slot(1));
    App().StepSeconds(0.6);
    LeavePlot();

    LookAt(Hospital());
    TapSlot(Hospital());
    App().StepSeconds(0.6);
    Drag({TipOf(buyFinger)});
    EXPECT_EQ(Hospital().CurrentBuildLevel(), 1) << "the second finger on the building button";
    EXPECT_FALSE(buyFinger.ActiveSelf());
    EXPECT_FALSE(tapFinger.ActiveSelf());
    EXPECT_EQ(App().GetPrefs().GetInt(UpgradeTutorial::DONE_KEY), 1);
}

// --- The whole way, with the game's own city ------------------------------------------------------------

using TestSupport::TapUi;

TEST(CityPlay, FromLevelThreeABuildingIsBoughtAndSurvivesARestart) {
    WallClock::SetOverride(DateTime(2024, 6, 1, 12, 0, 0, Engine::DateTimeKind::Utc).Ticks());
    TestSupport::GameWorld world;
    world.Boot();
    Engine::HeadlessApp& app = world.App();
    app.Step(2);
    auto* screen = app.GetScene().FindObjectOfType<UI::UITemplate>();
    for (int level = 1; level < 3; ++level) {
        GameBrain::Instance()->SuccessLevel();
        app.Step();
        screen->NextLevelButton();
        app.Step(2);
    }
    ASSERT_EQ(PrefsBrain::LevelNumber(), 3);
    Engine::Object& cityButton = *UI::UIBrain::Instance()->upgradeSceneOpenButton;
    ASSERT_TRUE(cityButton.ActiveInHierarchy());
    // Two levels' worth of merges pay for the first building.
    for (int merge = 0; merge < 12; ++merge) MoneyBrain::Instance()->OnCarMergePoint({0, 0, 0});
    app.StepSeconds(0.4);  // the coins land on the balance
    EXPECT_TRUE(UpgradeBrain::Instance()->upgradeNotificationBadge->ActiveSelf());

    TapUi(app, cityButton);
    UpgradeBrain& brain = *UpgradeBrain::Instance();
    ASSERT_TRUE(brain.isUpgradeSceneActivated);
    EXPECT_STREQ(GameBrain::Instance()->GetStateBrain().CurrentState()->Name(), "CutSceneState");
    app.StepSeconds(0.6);
    IUpgradeable& first = *brain.buildSlots.at(0);
    const Vec2 at(brain.upgradeSceneCamera->camera->WorldToScreenPoint(first.GetTransform().Position() + Vec3(0, 2, 0)));
    app.Headless().Press(at);
    app.Headless().Release(at);
    app.StepSeconds(0.6);
    ASSERT_EQ(brain.selectedSlot.Get(), &first);
    const float before = MoneyBrain::Instance()->CurrentMoney();
    TapUi(app, brain.buildButton->GetObject());
    EXPECT_EQ(first.CurrentBuildLevel(), 1);
    app.StepSeconds(1.5);
    const float balance = MoneyBrain::Instance()->CurrentMoney();
    EXPECT_LT(balance, before);
    const std::string claimed = first.LastClaimTimestamp();
    const int id = first.id;

    Engine::Object& close = *brain.upgradeSceneCanvas->FindInChildren("CloseButton");
    TapUi(app, close);
    EXPECT_FALSE(UpgradeBrain::Instance()->isUpgradeSceneActivated);
    EXPECT_STREQ(GameBrain::Instance()->GetStateBrain().CurrentState()->Name(), "GamePlayState");

    world.Quit();
    world.Boot();
    world.App().Step(2);
    EXPECT_FLOAT_EQ(MoneyBrain::Instance()->CurrentMoney(), balance);
    IUpgradeable& again = *UpgradeBrain::Instance()->buildSlots.at(0);
    EXPECT_EQ(again.id, id);
    EXPECT_EQ(again.CurrentBuildLevel(), 1);
    EXPECT_EQ(again.CurrentVehicleLevel(), 0);
    EXPECT_EQ(again.LastClaimTimestamp(), claimed);
    WallClock::ClearOverride();
}

// --- Data checks -------------------------------------------------------------------------------------

TEST_F(CityTest, BrokenTablesAndSharedSlotIdsAreRefusedWithTheirField) {
    struct Case {
        const char* what;
        std::function<void(Json&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"a repeated level", [](Json& t) { t["UpgradeableBuilds"][1]["level"] = 1; },
         "UpgradeableBuilds[1].level: Hospital_1 is already row 0"},
        {"a missing level", [](Json& t) { t["UpgradeableVehicles"].erase(1); },
         "UpgradeableVehicles[1].level: Ambulance has no level 2 below 3"},
        {"a vehicle type as a building", [](Json& t) { t["UpgradeableBuilds"][3]["buildType"] = "PoliceCar"; },
         "UpgradeableBuilds[3].buildType: is not a building type"},
        {"two vehicle types for one building", [](Json& t) { t["UpgradeableBuilds"][2]["vehicleType"] = "FireCar"; },
         "UpgradeableBuilds[2].vehicleType: every Hospital row holds Ambulance"},
    };
    for (const Case& c : cases) {
        Json tables = TestTables();
        c.spoil(tables);
        WriteTables(tables);
        Engine::Log::Capture log;
        world.Boot();
        App().Step(2);
        bool named = false;
        for (const auto& message : log.Messages(Engine::LogLevel::Error))
            named = named || message.find("Global Settings.json: " + std::string(c.message)) != std::string::npos;
        EXPECT_TRUE(named) << c.what;
    }
}

}  // namespace
}  // namespace Quillmoor::Core::Upgrade
