// Level progress and loading on the real game scene: the stored index and number, the wrap and
// the repair of damaged progress, Bonus and Name levels, reloading, the level events and the
// navigation data swap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/GameBrain.h"
#include "core/LevelBrain.h"
#include "core/PrefsBrain.h"
#include "core/states/GamePlayState.h"
#include "engine/core/Log.h"
#include "engine/nav/Navigation.h"
#include "engine/services/Analytics.h"
#include "support/TestSupport.h"
#include "ui/UITemplate.h"
#include "upgrade/MoneyBrain.h"

using namespace Quillmoor::Core;
using Level::LevelBrain;

namespace {

// A level data file named Levels/<name> of the given kind, on the board template Levels/Board_1.
std::string LevelJson(const std::string& name, const std::string& kind, const std::string& extra = "") {
    // The extra text lands right after the last value and before the closing brace, so a non-empty
    // one has to begin with a comma, as ", "useNavmesh": true" does. Name and kind go in unescaped
    // and must not hold quotes or backslashes.
    return R"({ "levelNameType": ")" + kind + R"(", "levelName": ")" + name +
           R"(", "prefab": "Levels/Board_1", "usableColors": ["Red"], "usableTypes": ["Level1"],
              "emergencyCarStartPoint": [1, 4], "yCoordsSafeAreaStart": 3, "maxMoveCount": 10)" + extra + "}";
}

// GoogleTest builds a new fixture for each test, so tests share no GameWorld. The fixture does not
// boot the game itself: a test first writes the data or the stored progress it needs and then
// calls world.Boot().
class LevelProgressTest : public ::testing::Test {
protected:
    // Replaces the level list with levels of these kinds, named L0, L1, ...
    void UseLevels(const std::vector<std::string>& kinds) {
        std::string list;
        for (size_t i = 0; i < kinds.size(); ++i) {
            // The name carries the place in the list, so a levelName of "L1" tells a test that
            // index 1 is being played.
            const std::string name = "L" + std::to_string(i);
            world.WriteData("Levels/" + name, LevelJson(name, kinds[i]));
            // Only entries after the first get a comma in front, so two kinds give "Levels/L0",
            // "Levels/L1" between the brackets below.
            list += (i ? ", " : "") + std::string("\"Levels/") + name + "\"";
        }
        world.WriteData("Level Settings", "{ \"Levels\": [" + list + "] }");
    }
    // Looked up on every call, because some tests quit and boot again in one body and must then
    // see the instance of the current run.
    LevelBrain& Levels() { return *LevelBrain::Instance(); }
    // What the player sees: the title of the loaded level.
    std::string Title() { return world.App().GetScene().FindObjectOfType<UI::UITemplate>()->CurrentTitle(); }
    // Plays the loaded level to a win and presses next, as the success panel does.
    void WinAndNext() {
        // Needs a booted game with a level loaded. Each call adds two analytics events, a
        // "complete" for the level played and a "start" for the one that follows.
        GameBrain::Instance()->SuccessLevel();
        world.App().Step();
        world.App().GetScene().FindObjectOfType<UI::UITemplate>()->NextLevelButton();
        world.App().Step(2);
    }
    // Returns a copy of the events so far, each as status, space and name, such as "start
    // Level_1". A size taken earlier can therefore be compared with a later one.
    std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        for (const auto& event : world.App().GetAnalytics().Events())
            names.push_back(std::string(Engine::Analytics::StatusName(event.status)) + " " + event.name);
        return names;
    }

    TestSupport::GameWorld world;
};

TEST_F(LevelProgressTest, FirstLaunchPlaysTheFirstLevelAsLevelOne) {
    world.Boot();
    // The key is absent, so the index 0 read below is a default and not a stored value.
    EXPECT_FALSE(world.App().GetPrefs().HasKey(PrefsBrain::KEY_LEVELINDEX));
    EXPECT_EQ(PrefsBrain::LevelIndex(), 0);
    EXPECT_EQ(PrefsBrain::LevelNumber(), 1);
    // The fatal form ends the test here if there is no level, because the next line dereferences
    // the object.
    ASSERT_TRUE(Levels().currentLevelObject);
    EXPECT_EQ(Levels().currentLevelObject->GetName(), "Level_1");
    world.App().Step(2);
    EXPECT_EQ(Title(), "Level 1");
}

// With two levels and two wins the index goes 0, 1 and back to 0, while the number goes 1, 2, 3.
TEST_F(LevelProgressTest, NextAfterTheLastLevelWrapsWhileTheNumberKeepsCounting) {
    UseLevels({"Id", "Id"});
    world.Boot();
    world.App().Step(2);
    WinAndNext();
    EXPECT_EQ(PrefsBrain::LevelIndex(), 1);
    WinAndNext();
    EXPECT_EQ(PrefsBrain::LevelIndex(), 0);
    EXPECT_EQ(PrefsBrain::LevelNumber(), 3);
    // The object is named after the place in the list, index 0 plus 1, whereas the title and the
    // start event use the number, which is 3 by now.
    EXPECT_EQ(Levels().currentLevelObject->GetName(), "Level_1");
    EXPECT_EQ(Title(), "Level 3");
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"start Level_1", "complete Level_1", "start Level_2",
                                                      "complete Level_2", "start Level_3"}));
}

// The level being left decides whether the number moves, not the one being entered. Leaving the Id
// level at index 0 takes it from 1 to 2; leaving the Bonus and the Name level keeps it at 2, so
// the Id level at index 3 is titled "Level 2".
TEST_F(LevelProgressTest, BonusAndNameLevelsShowTheirNamesAndOnlyIdLevelsAdvanceTheNumber) {
    UseLevels({"Id", "Bonus", "Name", "Id"});
    world.Boot();
    world.App().Step(2);
    EXPECT_EQ(Title(), "Level 1");
    WinAndNext();
    EXPECT_EQ(Title(), "L1");  // bonus: its name alone
    EXPECT_EQ(PrefsBrain::LevelNumber(), 2);
    WinAndNext();
    EXPECT_EQ(Title(), "Level L2");  // named level
    EXPECT_EQ(PrefsBrain::LevelNumber(), 2) << "leaving a bonus level keeps the number";
    WinAndNext();
    EXPECT_EQ(Title(), "Level 2") << "leaving a named level keeps the number";
    // Events carry the number and not the level's own name, so three different levels all report
    // as Level_2.
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"start Level_1", "complete Level_1", "start Level_2",
                                                      "complete Level_2", "start Level_2", "complete Level_2",
                                                      "start Level_2"}));
}

TEST_F(LevelProgressTest, WithOneLevelNextReloadsItAndTheNumberStillAdvances) {
    UseLevels({"Id"});
    world.Boot();
    world.App().Step(2);
    // The Ref turns false once its object is destroyed, so holding it across the reload tells a
    // fresh spawn from a reused object.
    const Engine::Ref<Engine::Object> first = Levels().currentLevelObject;
    WinAndNext();
    EXPECT_FALSE(first) << "the level was spawned anew";
    EXPECT_TRUE(Levels().currentLevelObject);
    // The next index, 1, wraps to 0 in a list of one.
    EXPECT_EQ(PrefsBrain::LevelIndex(), 0);
    EXPECT_EQ(PrefsBrain::LevelNumber(), 2);
}

TEST_F(LevelProgressTest, LoadSameLevelVariants) {
    world.Boot();
    world.App().Step(2);
    GameBrain::Instance()->FailLevel();
    world.App().Step();

    // Restart without respawning: a new start event and the gameplay state, the same object.
    const Engine::Ref<Engine::Object> spawned = Levels().currentLevelObject;
    // The first argument asks for a respawn and the second for a start; the two calls in this test
    // try them one at a time.
    Levels().LoadSameLevel(false, true);
    EXPECT_TRUE(spawned);
    EXPECT_TRUE(Levels().isLevelStarted);
    EXPECT_EQ(GameBrain::Instance()->GetStateBrain().CurrentState(), States::GamePlayState::Instance());
    EXPECT_EQ(EventNames().back(), "start Level_1");

    // Respawn without starting: a new object, not started, no event.
    const size_t events = EventNames().size();
    Levels().LoadSameLevel(true, false);
    EXPECT_FALSE(spawned);
    EXPECT_TRUE(Levels().currentLevelObject);
    EXPECT_FALSE(Levels().isLevelStarted);
    EXPECT_EQ(EventNames().size(), events);
    Levels().StartLevel();
    Levels().StartLevel();  // a started level ignores a second start
    EXPECT_EQ(EventNames().size(), events + 1);
}

TEST_F(LevelProgressTest, ReplacingALevelRaisesTheFourEventsInOrder) {
    world.Boot();
    // The handlers are added after Boot, so the events of the start-up's own load are not in this
    // list.
    std::vector<std::string> order;
    bool oldLevelGoneWhenDestroyedRaised = false;
    const Engine::Ref<Engine::Object> old = Levels().currentLevelObject;
    // The handler keeps the name as a bare pointer, which holds because the callers below pass
    // string literals.
    auto record = [&](Engine::Event<>& event, const char* name) {
        event.Add(static_cast<void*>(nullptr), [&order, name] { order.push_back(name); });
    };
    record(Levels().OnLevelBeforeDestroy, "BeforeDestroy");
    record(Levels().OnLevelDestroyed, "Destroyed");
    // The Ref is read inside the handler, at the moment the event is raised. A check after
    // LoadNextLevel returns could not tell whether the object went before or after the event.
    Levels().OnLevelDestroyed.Add(static_cast<void*>(nullptr), [&] { oldLevelGoneWhenDestroyedRaised = !old; });
    record(Levels().OnLevelBeforeInitialize, "BeforeInitialize");
    record(Levels().OnLevelInitialized, "Initialized");
    Levels().LoadNextLevel();
    EXPECT_EQ(order, (std::vector<std::string>{"BeforeDestroy", "Destroyed", "BeforeInitialize", "Initialized"}));
    EXPECT_TRUE(oldLevelGoneWhenDestroyedRaised) << "the old level is destroyed at once, not at the end of the frame";
}

TEST_F(LevelProgressTest, OnlyLeavingAWonLevelWritesProgressAndARelaunchResumesThere) {
    world.Boot();
    world.App().Step(2);
    GameBrain::Instance()->SuccessLevel();
    // Restarting a won level is not leaving it, so neither key exists after this, although the win
    // itself has been reported.
    world.App().GetScene().FindObjectOfType<UI::UITemplate>()->RestartButton(true);
    world.App().Step(3);
    EXPECT_FALSE(world.App().GetPrefs().HasKey(PrefsBrain::KEY_LEVELINDEX));
    EXPECT_FALSE(world.App().GetPrefs().HasKey(PrefsBrain::KEY_LEVELNUM));
    // This is the first step that stores progress: index 1 and number 2. The win that follows is
    // not left through the next button, so the stored values stay as they are.
    WinAndNext();
    // Closing on the success panel of level 2 plays level 2 again at the next launch.
    GameBrain::Instance()->SuccessLevel();
    world.App().Step();
    // Quit and Boot on the same world stand for closing and relaunching the game, with the stored
    // progress kept between them.
    world.Quit();
    world.Boot();
    EXPECT_EQ(Levels().currentLevelObject->GetName(), "Level_2");
    EXPECT_EQ(PrefsBrain::LevelNumber(), 2);
}

TEST_F(LevelProgressTest, AStoredIndexOutsideTheListWrapsIntoItWithOneWarning) {
    UseLevels({"Id", "Id"});
    // StartApp gives access to the store without the full boot, so the bad index is in place
    // before the game reads it.
    world.StartApp().GetPrefs().SetInt(PrefsBrain::KEY_LEVELINDEX, 5);
    world.Quit();
    // Made after the set-up run has quit, so the count below covers only the boot that repairs the
    // index.
    Engine::Log::Capture capture;
    world.Boot();
    EXPECT_EQ(Levels().currentLevel->levelName, "L1");  // 5 wraps to 1 of 2
    EXPECT_EQ(PrefsBrain::LevelIndex(), 1);
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Warning, "Stored level index 5"));
}

// What a damaged or odd store shows on a list of three levels: the title, the board and the
// balance. The number is never below 1, nor below the place of an index the game had to put
// right; each repair says so in one warning and is stored, so the next start has nothing to say.
TEST_F(LevelProgressTest, StoredProgressOutOfRangeIsShownRepaired) {
    struct Case {
        const char* name;
        // This and the next field are JSON objects as text, pasted unchanged into the store file,
        // so a case can hold values the game would not write itself.
        const char* ints;
        const char* reals;
        int index;            // the board played, L<index>
        int number;           // the title, "Level <number>"
        const char* balance;  // the balance label
        const char* warning;  // part of the one warning; null: none
    };
    // With three levels, index 5 wraps to 2, 4 to 1 and -1 to 2. A repaired index lifts the number
    // to at least index plus 1: 4 with number 1 becomes index 1, level 2, while 5 with number 9
    // keeps the 9. An index in range lifts nothing, so index 2 with number 1 stays level 1 without
    // a warning. An unreadable value is dropped alone: the index 6.5 falls back to 0 but its
    // number 7 stays.
    const std::vector<Case> cases = {
        {"in range", R"({"levelindex":1,"levelnum":2})", R"({"money":70.0})", 1, 2, "70", nullptr},
        {"a number behind its index, as bonus levels leave it", R"({"levelindex":2,"levelnum":1})", "{}", 2, 1, "0",
         nullptr},
        {"an index whose number the store lost", R"({"levelindex":2})", "{}", 2, 3, "0", nullptr},
        {"an index past the list keeps the number", R"({"levelindex":5,"levelnum":9})", "{}", 2, 9, "0",
         "Stored level index 5 is outside the 3 levels; continuing at index 2 as level 9"},
        {"an index past the list with a number behind it", R"({"levelindex":4,"levelnum":1})", "{}", 1, 2, "0",
         "Stored level index 4 is outside the 3 levels; continuing at index 1 as level 2"},
        {"a negative index and level 0", R"({"levelindex":-1,"levelnum":0})", "{}", 2, 3, "0",
         "Stored level index -1 is outside the 3 levels; continuing at index 2 as level 3"},
        {"level 0", R"({"levelindex":1,"levelnum":0})", "{}", 1, 2, "0",
         "Stored level number 0 is below 1; continuing as level 2"},
        {"a negative level", R"({"levelindex":0,"levelnum":-4})", "{}", 0, 1, "0",
         "Stored level number -4 is below 1; continuing as level 1"},
        {"a level index of 6.5", R"({"levelindex":6.5,"levelnum":7})", R"({"money":70.0})", 0, 7, "70",
         R"(dropped "levelindex" (not a 32-bit integer))"},
        {"a balance of NaN", "{}", R"({"money":"NaN"})", 0, 1, "0", "[MoneyBrain] Stored balance nan is not a balance"},
        {"an infinite balance", "{}", R"({"money":"Infinity"})", 0, 1, "0", "[MoneyBrain] Stored balance inf"},
        {"a balance of minus infinity", "{}", R"({"money":"-Infinity"})", 0, 1, "0", "[MoneyBrain] Stored balance -inf"},
        {"a negative balance", "{}", R"({"money":-50.0})", 0, 1, "0", "[MoneyBrain] Stored balance -50"},
        {"a balance beyond a real", "{}", R"({"money":1e300})", 0, 1, "0", R"(dropped "money" (not a real))"},
        {"a balance as a text", "{}", R"({"money":"lots"})", 0, 1, "0", R"(dropped "money" (not a real))"},
    };
    // Written once for all cases, since the loop clears only the user folder.
    UseLevels({"Id", "Id", "Id"});
    const std::filesystem::path file = world.UserFolder() / "prefs.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes the second run of the previous case before its files are removed. On the first
        // pass no game has been booted yet.
        world.Quit();
        // Removes the contents but keeps the folder itself, because the store file is written into
        // it next.
        for (const auto& entry : std::filesystem::directory_iterator(world.UserFolder()))
            std::filesystem::remove_all(entry.path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Boot reads it.
        std::ofstream(file) << R"({"version":1,"ints":)" << c.ints << R"(,"reals":)" << c.reals << "}";

        Engine::Log::Capture capture;
        world.Boot();
        world.App().Step(2);
        // The board is checked by its data name, because the title shows the number and that can
        // differ from the index.
        EXPECT_EQ(Levels().currentLevel->levelName, "L" + std::to_string(c.index));
        EXPECT_EQ(Title(), "Level " + std::to_string(c.number));
        EXPECT_EQ(Money::MoneyBrain::Instance()->moneyText->text, c.balance);
        EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 0u);
        if (c.warning) {
            // The count and the text work together: the expected warning is there and no other one
            // is.
            EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), 1u);
            EXPECT_TRUE(capture.Contains(Engine::LogLevel::Warning, c.warning))
                << ::testing::PrintToString(capture.Messages(Engine::LogLevel::Warning));
        } else {
            EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), 0u);
        }

        world.Quit();
        // Cleared after Quit, so that the count below holds only what the second boot logs.
        capture.Clear();
        world.Boot();
        world.App().Step(2);
        EXPECT_EQ(Title(), "Level " + std::to_string(c.number)) << "after a restart";
        EXPECT_EQ(PrefsBrain::LevelIndex(), c.index);
        EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), 0u) << "the repair was stored";
    }
}

TEST_F(LevelProgressTest, ALevelThatWantsNavigationDataGetsItSwappedIn) {
    // The triangles are a flat list of vertex indices, so the size of 3 checked below means one
    // triangle.
    world.WriteData("Nav/Level_1", R"({ "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1, 2] })");
    // Only the data of Level_1 is replaced; the level list stays, and a first launch plays this
    // level.
    world.WriteData("Levels/Level_1", LevelJson("Level_1", "Id", R"(, "useNavmesh": true, "levelNavmesh": "Nav/Level_1")"));
    world.Boot();
    const auto& navigation = world.App().GetNavigation().Data();
    // Exactly one entry is expected, and the fatal form guards the access to element 0 that
    // follows.
    ASSERT_EQ(navigation.size(), 1u);
    EXPECT_EQ(navigation[0]->triangles.size(), 3u);
}

TEST_F(LevelProgressTest, ALevelWithoutItsNavigationDataStopsBeforeItsInitializedEvent) {
    // The level asks for navigation data but names none, which is the case the check rejects.
    world.WriteData("Levels/Level_1", LevelJson("Level_1", "Id", R"(, "useNavmesh": true)"));
    Engine::Log::Capture capture;
    world.Boot();  // the start-up's own load fails; the engine logs it and the game goes on
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "[LevelBrain] Level Navmesh Data is Null. Level : Level_1"));

    int initialized = 0;
    // Added after the boot, so only the load below can be counted.
    Levels().OnLevelInitialized.Add(static_cast<void*>(nullptr), [&] { ++initialized; });
    try {
        // Called directly, the load passes its exception on to the test, whereas during Boot the
        // engine catches and logs it.
        Levels().LoadSameLevel(true, false);
        // Reached only if nothing was thrown; without it a load that succeeded would slip past the
        // catch block.
        ADD_FAILURE() << "expected the navigation error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "[LevelBrain] Level Navmesh Data is Null. Level : Level_1");
    }
    EXPECT_EQ(initialized, 0);
    EXPECT_TRUE(Levels().currentLevelObject) << "the level object was spawned before the check";
}

}  // namespace
