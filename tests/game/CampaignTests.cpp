// The shipped campaign on the headless game: every level of "Level Settings" boots, its board
// reads and fills for several seeds without a word in the log, and the player starts on what
// the level file promises (the moves label, the ambulance in its slot, a fill from the level's
// colours and car levels with its share of empty slots). Also the rules of an authored board
// that the game relies on without checking them: the second area's back row must take the
// ambulance wherever it crosses, and a patrol must not start its walk through parked cars.
// The list itself: the tutorials first, and no level file left out of it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "board/BoardLayout.h"
#include "board/LevelSenario.h"
#include "board/PatrolObstacle.h"
#include "core/GameBoot.h"
#include "core/LevelBrain.h"
#include "core/PrefsBrain.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "support/TestSupport.h"
#include "ui/UIBrain.h"

using namespace GAME::Scripts;
using Quillmoor::Core::Level::LevelBrain;
using Quillmoor::Core::Level::LevelData;

namespace {

// The resource names of the campaign, read from the game's own data when the tests are listed.
std::vector<std::string> CampaignLevels() {
    std::ifstream file(TestSupport::GameDataFolder() / "Level Settings.json");
    const nlohmann::json settings = nlohmann::json::parse(file);
    return settings.at("Levels").get<std::vector<std::string>>();
}

struct CampaignLevel {
    int index;
    std::string resource;
};

void PrintTo(const CampaignLevel& level, std::ostream* out) { *out << level.resource; }

std::vector<CampaignLevel> CampaignCases() {
    std::vector<CampaignLevel> cases;
    const std::vector<std::string> names = CampaignLevels();
    for (size_t i = 0; i < names.size(); ++i) cases.push_back({static_cast<int>(i), names[i]});
    return cases;
}

class CampaignLevelTest : public ::testing::TestWithParam<CampaignLevel> {
protected:
    // Boots the game straight into the level under test, the fill seeded, and lets the
    // ambulance drive into its slot.
    void Play(uint64_t seed) {
        Engine::HeadlessApp& app = world.StartApp();
        app.GetPrefs().SetInt(Quillmoor::Core::PrefsBrain::KEY_LEVELINDEX, GetParam().index);
        app.GetPrefs().SetInt(Quillmoor::Core::PrefsBrain::KEY_LEVELNUM, GetParam().index + 1);
        Engine::Random::Seed(seed);
        Quillmoor::Core::BootGame(app);
        app.Step(120);
    }

    TestSupport::GameWorld world;
};

template <typename T>
bool Holds(const std::vector<T>& list, T value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::string Coords(Engine::Vec2i c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

// What a fresh board of the level must be, whatever the seed.
void CheckBoard(const LevelSenario& senario, const LevelData& data, const std::vector<PatrolObstacle*>& patrols) {
    // The fill: every open slot up to the safe rows holds a car of the level's colours and
    // levels, except the few left empty.
    const BoardAreaPlan& plan = senario.GetObject().GetComponent<BoardLayout>()->Plans().front();
    int empty = 0;
    for (int y = 0; y <= std::min(data.yCoordsSafeAreaStart, plan.rowCount - 1); ++y)
        for (int x = 0; x < plan.columnCount; ++x) {
            if (plan.CellAt({x, y}).kind != BoardCell::Kind::Open) continue;
            const ICar* car = senario.firstArea->SlotAt({x, y})->myCar.Get();
            if (!car) {
                ++empty;
                continue;
            }
            EXPECT_TRUE(Holds(data.usableColors, car->carColor) && Holds(data.usableTypes, car->carType))
                << "a car at " << Coords({x, y}) << " that the level does not use";
        }
    EXPECT_GE(empty, data.minSpaceCount.x);
    EXPECT_LE(empty, std::max(data.minSpaceCount.x, data.minSpaceCount.y - 1));

    // The ambulance crosses straight over into the second area's back row, in the column it
    // left the first by; a car there would be run over.
    if (const CarSlotsBrain* second = senario.secondArea.Get()) {
        const CarSlotsBrain& first = *senario.firstArea;
        ASSERT_GE(second->columnCount, first.columnCount);
        for (int x = 0; x < first.columnCount; ++x) {
            const CarSlot* entry = second->SlotAt({x, second->rowCount - 1});
            EXPECT_FALSE(entry->myCar) << "the ambulance would cross onto a car at column " << x;
            EXPECT_NEAR(entry->GetTransform().Position().x, first.SlotAt({x, 0})->GetTransform().Position().x, 1e-4f);
        }
    }

    // A cone that starts its walk through parked cars turns on the spot, or meets a car that
    // slides in at the start.
    for (const PatrolObstacle* patrol : patrols)
        for (const auto& slot : patrol->targetSlots) {
            ASSERT_TRUE(slot);
            EXPECT_FALSE(slot->myCar) << "a car at " << Coords(slot->myCoords) << " on a patrol's chain";
        }
}

TEST_P(CampaignLevelTest, BootsAndFillsWithoutAWordInTheLog) {
    for (uint64_t seed : {1u, 2u, 17u, 99u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Engine::Log::Capture capture;
        Play(seed);
        for (const std::string& message : capture.Messages(Engine::LogLevel::Warning)) ADD_FAILURE() << message;
        ASSERT_EQ(capture.Count(Engine::LogLevel::Error), 0u);

        const LevelData& data = *LevelBrain::Instance()->currentLevel;
        ASSERT_EQ(TestSupport::AsInData(data.dataFile, world.DataFolder()), "data/" + GetParam().resource + ".json");
        const LevelSenario* senario = LevelSenario::Instance();
        ASSERT_TRUE(senario && senario->firstArea);
        EXPECT_EQ(Quillmoor::Core::UI::UIBrain::Instance()->moveCountText->text,
                  "MOVES\n" + std::to_string(data.maxMoveCount));
        ASSERT_TRUE(LevelSenario::Emergency);
        EXPECT_EQ(LevelSenario::Emergency->mySlot->myCoords, data.emergencyCarStartPoint);
        CheckBoard(*senario, data, world.App().GetScene().FindObjectsOfType<PatrolObstacle>());
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, CampaignLevelTest, ::testing::ValuesIn(CampaignCases()),
                         [](const ::testing::TestParamInfo<CampaignLevel>& info) {
                             std::string name = info.param.resource.substr(info.param.resource.rfind('/') + 1);
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

TEST(Campaign, OpensWithTheTutorialsAndListsEveryLevelFile) {
    const std::vector<std::string> names = CampaignLevels();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "Levels/Level_1");
    EXPECT_EQ(names[1], "Levels/Level_2");
    const std::set<std::string> listed(names.begin(), names.end());
    EXPECT_EQ(listed.size(), names.size()) << "a level listed twice";
    for (const auto& entry : std::filesystem::directory_iterator(TestSupport::GameDataFolder() / "Levels")) {
        const std::string stem = entry.path().stem().string();
        if (stem.rfind("Level_", 0) != 0) continue;
        EXPECT_TRUE(listed.count("Levels/" + stem)) << stem << " is not in Level Settings";
    }
}

}  // namespace
