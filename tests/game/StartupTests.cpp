// The game's start-up on the real game scene: the managers' order, the app settings, the
// settings assets, and what bad data or a bad store does to it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ErrorCard.h"
#include "core/GameBoot.h"
#include "core/GameBrain.h"
#include "core/GlobalSettingsHolder.h"
#include "core/LevelBrain.h"
#include "core/PrefsBrain.h"
#include "emergency/SoundBrain.h"
#include "engine/assets/Assets.h"
#include "engine/services/Analytics.h"
#include "engine/services/Social.h"
#include "upgrade/MoneyBrain.h"
#include "engine/assets/DataError.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "support/TestSupport.h"

using namespace Quillmoor::Core;
using Quillmoor::Core::Money::MoneyBrain;

namespace {

// The log is captured from before Boot, since the managers report while they come up. Comparing
// the whole filtered list checks the order and also that no further manager reports in. The
// shipped data must get through this without a warning or an error.
TEST(Startup, BringsTheManagersUpInOrderAndSetsTheApp) {
    TestSupport::GameWorld world;
    Engine::Log::Capture capture;
    Engine::HeadlessApp& app = world.Boot();
    std::vector<std::string> initialized;
    for (const auto& message : capture.Messages(Engine::LogLevel::Debug))
        if (message.find("InitializeBrain") != std::string::npos) initialized.push_back(message);
    EXPECT_EQ(initialized, (std::vector<std::string>{"[SoundBrain] InitializeBrain", "[PoolBrain] InitializeBrain",
                                                     "[UIBrain] InitializeBrain", "[LevelBrain] InitializeBrain"}));
    EXPECT_EQ(app.Settings().targetFrameRate, 60);
    EXPECT_EQ(app.Settings().vSyncCount, 0);
    EXPECT_FALSE(app.Settings().multiTouchEnabled);
    EXPECT_TRUE(app.GetSocial().IsInitialized());
    EXPECT_TRUE(app.GetAnalytics().IsInitialized());
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), 0u);
}

TEST(Startup, WritesTheStartEventOfTheFirstLevelToTheAnalyticsLog) {
    TestSupport::GameWorld world;
    // The log is read while the app still runs, so the event has to be on disk after two frames
    // and not just at shutdown.
    world.Boot().Step(2);
    std::ifstream log(world.UserFolder() / "analytics.jsonl");
    std::string line;
    // Also stops the test when the file does not exist, since reading from a stream that failed to
    // open fails. Parsing an empty line would throw instead.
    ASSERT_TRUE(std::getline(log, line));
    const auto event = nlohmann::json::parse(line);
    EXPECT_EQ(event["status"], "start");
    EXPECT_EQ(event["progression"], "Level_1");
}

TEST(Startup, SettingsAssetsAreReadOnce) {
    TestSupport::GameWorld world;
    Engine::HeadlessApp& app = world.Boot();
    // These first calls also make sure that the three assets are loaded, so the count taken below
    // already includes their reads.
    ASSERT_NE(GlobalSettingsHolder::LevelSettings(), nullptr);
    ASSERT_NE(GlobalSettingsHolder::GlobalSettings(), nullptr);
    ASSERT_NE(GlobalSettingsHolder::UISettings(), nullptr);
    const size_t reads = app.GetAssets().FileReads();
    for (int i = 0; i < 10; ++i) {
        // Two calls must give the same object, not equal copies. Together the ten rounds make 40
        // calls, and the count of file reads may not move.
        EXPECT_EQ(GlobalSettingsHolder::LevelSettings(), GlobalSettingsHolder::LevelSettings());
        GlobalSettingsHolder::GlobalSettings();
        GlobalSettingsHolder::UISettings();
    }
    EXPECT_EQ(app.GetAssets().FileReads(), reads);
}

TEST(Startup, UISettingsWithoutATutorialChoiceSelectTapToPlay) {
    TestSupport::GameWorld world;
    // Replaces the whole shipped asset with one that has no TutorialType, so the value checked
    // below can only be the default.
    world.WriteData("UI Settings", R"({ "UITemplate": "Default" })");
    world.Boot();
    EXPECT_EQ(GlobalSettingsHolder::UISettings()->TutorialType, Enum_Tutorials::TapToPlay);
}

TEST(Startup, AMissingSettingsAssetReadsAsNoneAndIsLookedForAgain) {
    TestSupport::GameWorld world;
    std::filesystem::remove(world.DataFolder() / "Global Settings.json");
    world.StartApp();
    EXPECT_EQ(GlobalSettingsHolder::GlobalSettings(), nullptr);
    // An empty object is enough for this asset to load. The app is not restarted in between, so
    // the second lookup succeeds only if the earlier failure was not remembered.
    world.WriteData("Global Settings", "{}");
    EXPECT_NE(GlobalSettingsHolder::GlobalSettings(), nullptr);
}

// The ambulance and the screen template follow the game's states; spawned into a scene without
// them they say so instead of crashing.
TEST(Startup, TemplatesThatNeedTheGamesStatesSaySoInASceneWithoutThem) {
    for (const char* name : {"Cars/Ambulance", "UI/GameUI"}) {
        // A new world for each template, because the body destroys the GameBrain and leaves the
        // scene unfit for the next round.
        TestSupport::GameWorld world;
        world.Boot();
        // The game scene without its GameBrain, which takes the states with it.
        world.App().GetScene().DestroyImmediate(&GameBrain::Instance()->GetObject());
        ASSERT_FALSE(GameBrain::Instance());
        // Opened after the GameBrain is gone, so that nothing logged during the boot or the
        // removal can stand in for the expected error.
        Engine::Log::Capture capture;
        world.App().Spawn(Engine::TemplateRef{name});
        world.App().Step(2);
        EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "needs the game's states")) << name;
    }
}

// Sound is optional: a sound file that is not a sound leaves that one sound out with a warning,
// and the game comes up and plays with the rest.
TEST(Startup, ABrokenSoundFileSilencesThatSoundOnly) {
    TestSupport::GameWorld world;
    // The stream is a temporary, so it is closed and the text is on disk by the end of this
    // statement, before Boot loads the sounds. Opening it this way also cuts the shipped file to
    // nothing first.
    std::ofstream(world.DataFolder() / "Sounds/Clips/Fail.ogg", std::ios::binary) << "not a sound at all";
    Engine::Log::Capture capture;
    world.Boot();
    world.App().Step(3);
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 0u);
    // Exactly one warning: the bad file may not be reported a second time when the game runs on.
    ASSERT_EQ(capture.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Warning, "Fail.ogg"));
    // The card is for errors that the player must be told of; a lost sound does not bring it up,
    // and the game reaches play as usual.
    EXPECT_FALSE(world.App().GetScene().FindObjectOfType<ErrorCard>());
    EXPECT_STREQ(GameBrain::Instance()->GetStateBrain().CurrentState()->Name(), "GamePlayState");
    const auto& sounds = Sounds::SoundBrain::Instance()->soundClasses;
    EXPECT_FALSE(sounds.empty());
    for (const auto& holder : sounds) EXPECT_NE(holder.data->audioName, "Fail");
}

// One case of bad data. Without `replacing`, content becomes the whole file; with it, the shipped
// file is kept apart from the first place where that text occurs. The resource is a path below the
// data folder without its .json ending. The expected text must contain ".json", since the test
// cuts the file name out of it.
struct BadData {
    const char* name;
    const char* resource;
    const char* content;  // the whole file, or with `replacing` what replaces that text of the shipped file
    const char* expected;  // part of the error, naming the file and the field
    const char* replacing = nullptr;
};

// Googletest finds this overload through the argument's type and uses it in failure output.
// Without it a case would be printed as raw bytes, which say nothing about which one failed.
void PrintTo(const BadData& data, std::ostream* out) { *out << data.name; }

// Has its own name because googletest wants all tests of one suite to share a fixture class, and
// the plain tests above already use Startup.
class StartupWithBadData : public ::testing::TestWithParam<BadData> {};

// Reads in binary mode so that line ends and zero bytes come back as they are on disk, which the
// comparisons with the backup files need. A file that cannot be opened gives an empty string.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every button that shows, pressed in turn, then swipes over the board; twice, since a press
// may bring other screens up.
void PressEverything(Engine::HeadlessApp& app) {
    for (int round = 0; round < 2; ++round) {
        // The buttons are gathered before the first press, so the search result is not walked
        // while presses change the scene. References are kept instead of plain pointers because a
        // press may destroy a button further down the list.
        std::vector<Engine::Ref<Engine::Button>> buttons;
        for (Engine::Button* button : app.GetScene().FindObjectsOfType<Engine::Button>())
            if (button->interactable) buttons.emplace_back(button);
        // Checked again right before each press: an earlier one may have destroyed this button or
        // hidden it with its screen.
        for (const auto& button : buttons)
            if (button && button->GetObject().ActiveInHierarchy()) TestSupport::TapUi(app, button->GetObject());
        // Each swipe goes 60 units to the right in two moves of 30, so the first runs from (270,
        // 400) to (330, 400). The 20 frames after the release let the game react before the next
        // one starts.
        for (const Engine::Vec2 at : {Engine::Vec2{270, 400}, Engine::Vec2{150, 300}, Engine::Vec2{400, 600}}) {
            app.Headless().Press(at);
            app.Headless().Move(at + Engine::Vec2{30, 0});
            app.Headless().Move(at + Engine::Vec2{60, 0});
            app.Headless().Release(at + Engine::Vec2{60, 0});
            app.Step(20);
        }
        // Gives whatever the presses set off two seconds to play out before the next round gathers
        // the buttons again.
        app.StepSeconds(2.0);
    }
}

// One error names the file, the field and the problem; nothing crashes and no second error
// follows from the first.
TEST_P(StartupWithBadData, ReportsTheFileAndTheFieldOnceWithoutCrashing) {
    const BadData& c = GetParam();
    TestSupport::GameWorld world;
    std::string content = c.content;
    if (c.replacing) {
        // Read from this world's own data folder, so the change below is written to that folder's
        // file and the rest of its content stays as shipped.
        content = ReadText(world.DataFolder() / (std::string(c.resource) + ".json"));
        const size_t at = content.find(c.replacing);
        // Stops with a clear message when the shipped file has changed and the case no longer fits
        // it; replace() would throw on this position.
        ASSERT_NE(at, std::string::npos) << "the shipped file has no " << c.replacing;
        // Changes the first match only, so a case has to pick text whose first occurrence is the
        // one it names. "upgradeCost": 150 is found in row 0, and the error is expected at
        // UpgradeableBuilds[0].
        content.replace(at, std::strlen(c.replacing), c.content);
    }
    world.WriteData(c.resource, content);
    Engine::Log::Capture capture;
    std::vector<std::string> reported;
    // Bad data can surface in two ways: Boot throws when the scene itself is refused, otherwise
    // the error is logged. Both go into one list, so the count below holds for either way and also
    // catches an error that is thrown and logged. After a throw the app must still be able to step
    // and show the card.
    try {
        world.Boot();
    } catch (const Engine::DataError& error) {
        reported.push_back(error.what());  // the game scene was refused
    }
    world.App().Step(3);  // whatever came up runs on
    for (const auto& message : capture.Messages(Engine::LogLevel::Error)) reported.push_back(message);
    // An assertion, because the next lines read the first entry. On failure it prints the whole
    // list, which shows any follow-up error.
    ASSERT_EQ(reported.size(), 1u) << ::testing::PrintToString(reported);
    EXPECT_NE(reported[0].find(c.expected), std::string::npos) << "reported: " << reported[0];

    // The player is told on screen, in a card that names the file.
    const std::string expected = c.expected;
    // Cuts after the five characters of ".json": "data/Level Settings.json: is not valid JSON"
    // gives "data/Level Settings.json". The card has to name the file, while the field and the
    // problem are checked in the log text alone.
    const std::string file = expected.substr(0, expected.find(".json") + 5);
    const auto* card = world.App().GetScene().FindObjectOfType<ErrorCard>();
    ASSERT_TRUE(card);
    EXPECT_NE(card->Message().find(file), std::string::npos) << card->Message();
    // Whatever the player presses or swipes from here on, nothing crashes.
    PressEverything(world.App());
}

// Cases with a fifth value edit the shipped file, the others replace it whole. Some are wrong only
// next to other data: DuplicateCitySlotId turns slot 1964 into 4821, which HospitalSlot already
// has, and RepeatedUpgradeLevel turns a level 2 row into a second level 1. MovesBeyondAnyInteger
// uses the largest unsigned 64-bit number, which is valid JSON but does not fit the field. The
// lambda makes the test names from the case names, so these must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, StartupWithBadData,
    ::testing::Values(
        BadData{"BrokenJson", "Level Settings", R"({ "Levels": [ )", "data/Level Settings.json: is not valid JSON"},
        BadData{"EmptyLevelList", "Level Settings", R"({ "Levels": [] })",
                "data/Level Settings.json: Levels: the game needs at least one level"},
        BadData{"MissingLevel", "Level Settings", R"({ "Levels": ["Levels/Level_1", "Levels/Nope"] })",
                "data/Level Settings.json: Levels[1]: no level data named \"Levels/Nope\""},
        BadData{"MistypedField", "Levels/Level_1",
                R"({ "levelNameType": "Id", "levelName": "A", "prefab": "Levels/Board_1", "usableColors": [],
                     "usableTypes": [], "emergencyCarStartPoint": [0, 0], "yCoordsSafeAreaStart": 0,
                     "maxMoveCount": "ten" })",
                "data/Levels/Level_1.json: maxMoveCount: expected an integer, got the text \"ten\""},
        BadData{"MisspelledField", "Levels/Level_1",
                R"({ "levelNameType": "Id", "levelName": "A", "prefab": "Levels/Board_1", "usableColors": [],
                     "usableTypes": [], "emergencyCarStartPoint": [0, 0], "yCoordsSafeAreaStart": 0,
                     "maxMoveCont": 3 })",
                "data/Levels/Level_1.json: maxMoveCont: unknown field"},
        BadData{"MissingField", "Levels/Level_1",
                R"({ "levelNameType": "Id", "levelName": "A", "prefab": "Levels/Board_1", "usableColors": [],
                     "usableTypes": [], "emergencyCarStartPoint": [0, 0], "yCoordsSafeAreaStart": 0 })",
                "data/Levels/Level_1.json: maxMoveCount: missing"},
        BadData{"UnknownEnumMember", "Levels/Level_1",
                R"({ "levelNameType": "Idd", "levelName": "A", "prefab": "Levels/Board_1", "usableColors": [],
                     "usableTypes": [], "emergencyCarStartPoint": [0, 0], "yCoordsSafeAreaStart": 0,
                     "maxMoveCount": 3 })",
                "data/Levels/Level_1.json: levelNameType: unknown member \"Idd\""},
        BadData{"MissingBoardTemplate", "Levels/Level_1",
                R"({ "levelNameType": "Id", "levelName": "A", "prefab": "Levels/NoBoard", "usableColors": [],
                     "usableTypes": [], "emergencyCarStartPoint": [0, 0], "yCoordsSafeAreaStart": 0,
                     "maxMoveCount": 3 })",
                "data/Levels/Level_1.json: prefab: no template named \"Levels/NoBoard\""},
        BadData{"UnknownComponent", "GameScene",
                R"({ "name": "GameScene", "children": [ { "name": "X", "components": [ { "type": "GameBrian" } ] } ] })",
                "data/GameScene.json: children[0].components[0].type: unknown component type \"GameBrian\""},
        BadData{"DanglingReference", "GameScene",
                R"({ "name": "GameScene", "children": [ { "name": "S", "components": [
                     { "type": "UITemplate", "gameplayParent": { "ref": "nowhere" } } ] } ] })",
                "data/GameScene.json: children[0].components[0].gameplayParent: no object with id \"nowhere\""},
        // --- level conditions
        BadData{"NegativeMoves", "Levels/Level_1", R"("maxMoveCount": -3)",
                "data/Levels/Level_1.json: maxMoveCount: must not be negative", R"("maxMoveCount": 15)"},
        BadData{"NoMoves", "Levels/Level_1", R"("maxMoveCount": 0)",
                "data/Levels/Level_1.json: maxMoveCount: a level needs at least one move", R"("maxMoveCount": 15)"},
        BadData{"MovesBeyondAnyInteger", "Levels/Level_1", R"("maxMoveCount": 18446744073709551615)",
                "data/Levels/Level_1.json: maxMoveCount: integer 18446744073709551615 is out of range",
                R"("maxMoveCount": 15)"},
        BadData{"ColourNotInTheList", "Levels/Level_1", R"("Red", "Purple")",
                "data/Levels/Level_1.json: usableColors[1]: unknown member \"Purple\"", R"("Red", "Blue")"},
        BadData{"CarLevelNotInTheList", "Levels/Level_1", R"(["Level9"])",
                "data/Levels/Level_1.json: usableTypes[0]: unknown member \"Level9\"", R"(["Level1"])"},
        BadData{"AmbulanceStartOutsideTheGrid", "Levels/Level_1", "[7, 4]",
                "data/Levels/Level_1.json: emergencyCarStartPoint: (7, 4) is outside the first area's grid", "[1, 4]"},
        // --- the city
        BadData{"DuplicateCitySlotId", "City/City", R"("slotId": 4821)",
                "data/City/City.json: children[0].children[4].components[0].slotId: the slot id 4821 is "
                "HospitalSlot's too",
                R"("slotId": 1964)"},
        BadData{"RepeatedUpgradeLevel", "Global Settings", R"("level": 1, "upgradeCost": 470)",
                "data/Global Settings.json: UpgradeableBuilds[1].level: Hospital_1 is already row 0",
                R"("level": 2, "upgradeCost": 470)"},
        BadData{"NegativeUpgradeCost", "Global Settings", R"("upgradeCost": -150)",
                "data/Global Settings.json: UpgradeableBuilds[0].upgradeCost: must not be negative",
                R"("upgradeCost": 150)"},
        // --- the pool
        BadData{"BrokenPoolJson", "PoolObject/Datas/CoinImage", R"({ "poolName": "CoinImage", )",
                "data/PoolObject/Datas/CoinImage.json: is not valid JSON"},
        BadData{"PoolOfNoTemplate", "PoolObject/Datas/CoinImage", R"("UI/Nothing")",
                "data/PoolObject/Datas/CoinImage.json: prefab: no template named \"UI/Nothing\"", R"("UI/CoinImage")"},
        BadData{"NegativePoolSize", "PoolObject/Datas/CoinImage", R"("spawnCount": -6)",
                "data/PoolObject/Datas/CoinImage.json: spawnCount:", R"("spawnCount": 6)"},
        // --- the settings assets
        BadData{"UnknownTutorial", "UI Settings", R"("TutorialType": "TapToWin")",
                "data/UI Settings.json: TutorialType: unknown member \"TapToWin\"", R"("TutorialType": "TapToPlay")"},
        BadData{"SettingsOfTheWrongShape", "UI Settings", R"(["Default"])", "data/UI Settings.json:"},
        BadData{"CarRowOfTheWrongType", "Global Settings", R"("CarColor": 1)",
                "data/Global Settings.json: CarPrefabs[0].CarColor: expected the name of a member, got",
                R"("CarColor": "Red")"},
        BadData{"CarRowOfNoTemplate", "Global Settings", R"("Prefab": "Cars/Nope")",
                "data/Global Settings.json: CarPrefabs[0].Prefab: no template named \"Cars/Nope\"",
                R"("Prefab": "Cars/Red_Level1")"},
        BadData{"PriceOfTheWrongType", "Global Settings", R"("upgradeCost": "150")",
                "data/Global Settings.json: UpgradeableBuilds[0].upgradeCost: expected an integer",
                R"("upgradeCost": 150)"},
        BadData{"BrokenBoard", "Levels/Board_1", R"({ "name": "Level_1", "components": [ )",
                "data/Levels/Board_1.json: is not valid JSON"},
        BadData{"CarTemplateMissingAField", "Cars/Red_Level1", R"({"name": "Red_Level1", "components": [{"type": "Car", "carColr": "Red"}]})",
                "data/Cars/Red_Level1.json: components[0].carColr: \"Car\" has no field of this name"},
        // --- templates
        BadData{"SceneOfAMissingTemplate", "GameScene", R"({"template": "City/Nowhere"})",
                "data/GameScene.json: children[11].template: no template named \"City/Nowhere\"",
                R"({"template": "City/City"})"}),
    [](const auto& info) { return std::string(info.param.name); });


// The content is a std::string and not a C string, because one case holds zero bytes, at which a C
// string would end.
struct BadStore {
    const char* name;
    std::string bytes;
};

// Keeps failure output to the name of the case instead of a dump of the object's bytes.
void PrintTo(const BadStore& store, std::ostream* out) { *out << store.name; }

class StartupWithABadStore : public ::testing::TestWithParam<BadStore> {};

// The game starts from the first level with no coins, keeps the old file aside, warns once, plays
// on, and its next save writes a store that a relaunch reads.
TEST_P(StartupWithABadStore, StartsFromDefaultsKeepsTheOldFileAsideAndSavesAGoodStore) {
    const BadStore& c = GetParam();
    TestSupport::GameWorld world;
    const auto file = world.UserFolder() / "prefs.json";
    // The store is kept under its old name with an ending added: prefs.json becomes
    // prefs.json.corrupt.1.
    const std::string backup = file.string() + ".corrupt.1";
    // Has to be in place before Boot. Binary mode writes the bytes unchanged, which the exact
    // comparison with the backup relies on.
    std::ofstream(file, std::ios::binary) << c.bytes;
    Engine::Log::Capture capture;
    world.Boot();
    world.App().Step(3);
    // These are the defaults. Nothing is rescued from a store that cannot be read as a whole:
    // TornFile still shows a level index of 1 in its text, yet the index must be 0.
    EXPECT_EQ(PrefsBrain::LevelIndex(), 0);
    EXPECT_EQ(PrefsBrain::LevelNumber(), 1);
    EXPECT_EQ(MoneyBrain::Instance()->CurrentMoney(), 0.0f);
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Warning, "kept it as " + backup));
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(ReadText(backup), c.bytes);

    // Starting from 0, this gives a balance of 40, a value found in none of the bad stores, so
    // reading 40 after the relaunch proves that it came from the new save. One frame is enough for
    // the change to reach the file.
    MoneyBrain::Instance()->ChangeMoney(40.0f);
    world.App().Step();
    const std::string saved = ReadText(file);
    // accept() only tells whether the text parses and does not throw, so a bad save fails here
    // with its content printed.
    EXPECT_TRUE(nlohmann::json::accept(saved)) << saved;
    world.Quit();
    world.Boot();
    EXPECT_EQ(MoneyBrain::Instance()->CurrentMoney(), 40.0f);
    // The capture has run since before the first launch, so a total of one means that the relaunch
    // added no warning.
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_EQ(ReadText(backup), c.bytes) << "the backup stays as it was";
}

// A well-formed store from which two of the cases below are made. Its values, index 1, number 2
// and money 70, all differ from the defaults 0, 1 and 0, so a game that used any part of it would
// fail the checks.
const char* const GOOD_STORE = R"({"version": 1, "ints": {"levelindex": 1, "levelnum": 2}, "reals": {"money": 70.0}})";

// WrongShape parses, but its top level is an array. BinaryBlob passes its length of 20 because the
// literal contains zero bytes. The last case adds 2 << 20, or 2097152, spaces to the good store;
// blanks after the value are legal JSON, so size is the one thing wrong with it.
INSTANTIATE_TEST_SUITE_P(
    Stores, StartupWithABadStore,
    ::testing::Values(BadStore{"Empty", ""}, BadStore{"TornFile", "{\"ints\": {\"levelindex\": 1"},
                      BadStore{"HalfAFile", std::string(GOOD_STORE).substr(0, std::string(GOOD_STORE).size() / 2)},
                      BadStore{"NotJson", "level=3; money=70"},
                      BadStore{"WrongShape", R"([{"levelindex": 1}])"},
                      BadStore{"BinaryBlob", std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xfe\x00\x01", 20)},
                      BadStore{"LargerThanAStoreMayBe", GOOD_STORE + std::string(2 << 20, ' ')}),
    [](const auto& info) { return std::string(info.param.name); });

// One store that parses, with what the game must make of it: the three values in force after
// loading and the list of dropped entries as the warning words it. The money values used are whole
// numbers, so comparing floats for equality is exact.
struct DamagedStore {
    const char* name;
    const char* text;
    int levelIndex;       // what survives, or the default
    int levelNumber;
    float money;
    const char* dropped;  // how the warning names what was dropped
};

void PrintTo(const DamagedStore& store, std::ostream* out) { *out << store.name; }

// Separate from the suite above because the outcome differs: there the whole store is given up,
// here just the entries that cannot be read.
class StartupWithADamagedStore : public ::testing::TestWithParam<DamagedStore> {};

// A store that parses but holds values of the wrong type loses only those: the game plays on
// with the rest, warns once naming what it dropped, keeps the file as it was as a backup, and
// writes the rest clean at once, so a relaunch has nothing to say.
TEST_P(StartupWithADamagedStore, KeepsTheProgressItCanReadAndDropsTheRest) {
    const DamagedStore& c = GetParam();
    TestSupport::GameWorld world;
    const auto file = world.UserFolder() / "prefs.json";
    const std::string backup = file.string() + ".corrupt.1";
    std::ofstream(file, std::ios::binary) << c.text;
    Engine::Log::Capture capture;
    world.Boot();
    world.App().Step(3);
    EXPECT_EQ(PrefsBrain::LevelIndex(), c.levelIndex);
    EXPECT_EQ(PrefsBrain::LevelNumber(), c.levelNumber);
    EXPECT_EQ(MoneyBrain::Instance()->CurrentMoney(), c.money);
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 0u);
    // An assertion, because the next line takes the first warning. Several dropped entries must
    // share this one message.
    ASSERT_EQ(capture.Count(Engine::LogLevel::Warning), 1u);
    const std::string warning = capture.Messages(Engine::LogLevel::Warning)[0];
    // Checks the wording in one piece. For MoneyAsText it must contain: dropped "money" (not a
    // real); kept it as, followed by the path of the backup.
    EXPECT_NE(warning.find(std::string("dropped ") + c.dropped + "; kept it as " + backup), std::string::npos)
        << warning;
    EXPECT_EQ(ReadText(backup), c.text);
    // Nothing in this test changes a value, so a store with no unsaved changes after three frames
    // shows that the game wrote the rest back by itself.
    EXPECT_FALSE(world.App().GetPrefs().IsDirty()) << "the rest is written at the first frame";

    world.Quit();
    // Cleared so that the count below belongs to the relaunch alone. No warning then means that
    // the rewritten file holds none of the dropped entries any more.
    capture.Clear();
    world.Boot();
    EXPECT_EQ(PrefsBrain::LevelNumber(), c.levelNumber);
    EXPECT_EQ(MoneyBrain::Instance()->CurrentMoney(), c.money);
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), 0u);
    EXPECT_EQ(ReadText(backup), c.text) << "the backup stays as it was";
}

// A real is not rounded to an integer: 6.5 as the level index is dropped and gives 0. A lost level
// number comes out as one more than the index: NestedGarbage keeps index 1 and expects 2, while
// TablesOfTheWrongShape loses the whole table and expects 0 and 1. With a key in two tables
// neither value wins, so KeyInTwoTables expects no money although one entry is a proper 70.0.
// WrongValueTypes drops two entries, listed with a comma between them, and still keeps level
// number 3.
INSTANTIATE_TEST_SUITE_P(
    Stores, StartupWithADamagedStore,
    ::testing::Values(
        DamagedStore{"WrongValueTypes", R"({"version": 1, "ints": {"levelindex": "one", "levelnum": 3}, "reals": {"money": true}})",
                     0, 3, 0.0f, R"("levelindex" (not a 32-bit integer), "money" (not a real))"},
        DamagedStore{"MoneyAsText", R"({"version": 1, "ints": {"levelindex": 1, "levelnum": 2}, "reals": {"money": "70"}})",
                     1, 2, 0.0f, R"("money" (not a real))"},
        DamagedStore{"LevelIndexAsAReal", R"({"version": 1, "ints": {"levelindex": 6.5, "levelnum": 7}, "reals": {"money": 70.0}})",
                     0, 7, 70.0f, R"("levelindex" (not a 32-bit integer))"},
        DamagedStore{"NestedGarbage",
                     R"({"version": 1, "ints": {"levelindex": 1, "levelnum": {"deep": [2, [3, {"x": null}]]}}, "reals": {"money": 70.0}})",
                     1, 2, 70.0f, R"("levelnum" (not a 32-bit integer))"},
        DamagedStore{"TablesOfTheWrongShape", R"({"version": 1, "ints": [1, 2], "reals": {"money": 70.0}})", 0, 1, 70.0f,
                     R"(the table "ints" (not an object))"},
        DamagedStore{"KeyInTwoTables", R"({"version": 1, "ints": {"levelindex": 1, "levelnum": 2}, "reals": {"money": 70.0}, "texts": {"money": "70"}})",
                     1, 2, 0.0f, R"("money" (in more than one table))"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
