// A level is decided once and every end of it is clean, played as a player plays: swipes through
// the real input path, taps on the real buttons. A win or a loss while the city is open shows
// its panel when the city closes; the exit siren stops at every end of the drive-off; nothing
// after the first decision changes it or reports it again; a car that touches a cone cart fails
// the level whatever becomes of that car; a vanishing pair that opens the lane lets the
// ambulance through; a car that bumps the ambulance shakes it; the cone cart waits in a pause.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/LevelSenario.h"
#include "board/PatrolObstacle.h"
#include "core/GameBrain.h"
#include "core/LevelBrain.h"
#include "core/PrefsBrain.h"
#include "emergency/Emergency.h"
#include "emergency/PathFollower.h"
#include "emergency/SoundBrain.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/services/Analytics.h"
#include "support/TestSupport.h"
#include "ui/UIBrain.h"
#include "ui/UITemplate.h"
#include "upgrade/UpgradeBrain.h"

namespace GAME::Scripts {
namespace {

using Engine::Vec2;
using Engine::Vec2i;
using Json = nlohmann::json;
using Quillmoor::Core::GameBrain;

constexpr Vec2 RIGHT{60, 0};
constexpr Vec2 DOWN{0, -60};  // down the screen: back, away from the front line
constexpr Vec2 UP{0, 60};

class LevelOutcomeTest : public ::testing::Test {
protected:
    // A board of these areas (each a list of rows, front line first; "A" in the first), the
    // last area's extra fields, and the moves. No random cars: every empty cell is "x".
    void Start(const std::vector<std::vector<std::string>>& areas, int moves = 10, const Json& lastArea = Json::object()) {
        world.UseAreasLevel("Outcome", areas, moves, lastArea);
        Engine::Random::Seed(1);
        world.Boot();
        EnterLevel();
    }
    // The main menu, the gameplay state and the ambulance's entry drive.
    void EnterLevel() {
        App().Step(2);
        App().StepSeconds(1.6);
        ambulance = dynamic_cast<Emergency*>(LevelSenario::Emergency.Get());
        ASSERT_TRUE(ambulance);
    }
    // Wins plays and goes on until the city button shows (level number 3; the store outlives a
    // relaunch, so a second case may be there already).
    void ReachLevelThree() {
        auto* screen = App().GetScene().FindObjectOfType<Quillmoor::Core::UI::UITemplate>();
        while (Quillmoor::Core::PrefsBrain::LevelNumber() < 3) {
            GameBrain::Instance()->SuccessLevel();
            App().Step();
            screen->NextLevelButton();
            EnterLevel();
        }
        ASSERT_EQ(Quillmoor::Core::PrefsBrain::LevelNumber(), 3);
    }

    Engine::HeadlessApp& App() { return world.App(); }
    LevelSenario& Senario() { return *LevelSenario::Instance(); }
    CarSlot* Slot(int x, int y) { return Senario().CurrentArea()->SlotAt({x, y}); }
    void SwipeCar(int x, int y, Vec2 drag) { TestSupport::SwipeOnScreen(App(), Slot(x, y)->myCar->GetObject(), drag); }
    void Tap(const std::string& name) {
        Engine::Object* object = TestSupport::FindIncludingInactive(App().GetScene(), name);
        ASSERT_TRUE(object) << name;
        TestSupport::TapUi(App(), *object);
    }
    const char* State() { return GameBrain::Instance()->GetStateBrain().CurrentState()->Name(); }
    bool Shown(const std::string& panel) {
        Engine::Object* object = TestSupport::FindIncludingInactive(App().GetScene(), panel);
        return object && object->ActiveInHierarchy();
    }
    int Reported(Engine::ProgressionStatus status) {
        int count = 0;
        for (const auto& event : App().GetAnalytics().Events()) count += event.status == status ? 1 : 0;
        return count;
    }
    bool SirenPlaying() {
        for (const auto& holder : Quillmoor::Core::Sounds::SoundBrain::Instance()->soundClasses)
            if (holder.data->audioName == "AmbulanceLongMove") return holder.audioSource->IsPlaying();
        return false;
    }
    Engine::Object* HazardAt(const std::string& tag, const Engine::Object& at) {
        return TestSupport::PlaceHazard(App().GetScene(), tag, at);
    }
    // The car in front moves out of the lane; the ambulance drives to the front line (and off
    // the board, on a level of one area).
    void DriveToTheFrontLine() {
        SwipeCar(1, 0, RIGHT);
        ASSERT_TRUE(App().StepUntil([&] { return Senario().isLevelCompleted || Senario().isSecondArea; }, 60));
    }

    TestSupport::GameWorld world;
    Emergency* ambulance = nullptr;
};

TEST_F(LevelOutcomeTest, APlayDecidedWhileTheCityIsOpenShowsItsPanelWhenTheCityCloses) {
    struct Case {
        const char* name;
        bool crash;  // a road car wrecks the ambulance on its way out
        const char* state;
        const char* panel;
    };
    const Case cases[] = {
        {"won on the way out", false, "LevelSuccessState", "SuccessPanel"},
        {"wrecked on the way out", true, "LevelFailedState", "FailPanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.Quit();
        Start({{"x  R1 x", "x  A  x"}});
        ReachLevelThree();
        const int decided = Reported(Engine::ProgressionStatus::Complete) + Reported(Engine::ProgressionStatus::Fail);
        DriveToTheFrontLine();
        Tap("CityButton");
        auto* city = Quillmoor::Core::Upgrade::UpgradeBrain::Instance();
        ASSERT_TRUE(city->isUpgradeSceneActivated);
        if (c.crash) HazardAt("ExtraRoadCar", ambulance->GetObject());
        App().StepSeconds(2.0);
        EXPECT_STREQ(State(), "CutSceneState") << "the city stays open over the decision";
        EXPECT_TRUE(city->isUpgradeSceneActivated);
        Engine::Object* close = city->upgradeSceneCanvas->FindInChildren("CloseButton");
        ASSERT_TRUE(close);
        TestSupport::TapUi(App(), *close);
        EXPECT_STREQ(State(), c.state);
        EXPECT_TRUE(Shown(c.panel));
        EXPECT_EQ(Reported(Engine::ProgressionStatus::Complete) + Reported(Engine::ProgressionStatus::Fail), decided + 1);
    }
}

TEST_F(LevelOutcomeTest, TheExitSirenStopsAtEveryEndOfTheDriveOff) {
    struct Case {
        const char* name;
        std::function<void()> end;
        double after;
    };
    const Case cases[] = {
        {"the win", [] {}, 1.6},
        {"a road car's crash", [this] { HazardAt("ExtraRoadCar", ambulance->GetObject()); }, 0.1},
        {"a restart from the pause card",
         [this] {
             Tap("PauseButton");
             Tap("RestartButton");
         },
         0.1},
        {"the next level", [] { Quillmoor::Core::Level::LevelBrain::Instance()->LoadNextLevel(); }, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.Quit();
        Start({{"x  R1 x", "x  A  x"}});
        DriveToTheFrontLine();
        App().Step();
        EXPECT_TRUE(SirenPlaying());
        c.end();
        App().StepSeconds(c.after);
        EXPECT_FALSE(SirenPlaying());
        App().StepSeconds(2.0);
        EXPECT_FALSE(SirenPlaying()) << "nor later";
    }
}

// The pause button tapped in the very frame the play is lost (its panel not shown yet): the
// pause card's resume goes back to the fail panel, not to a board that takes no swipes.
TEST_F(LevelOutcomeTest, APauseTappedAsThePlayIsLostResumesToItsPanel) {
    Start({{"R1 R1 R1", "G1 B2 G1", "x  A  x"}});
    GameBrain::Instance()->FailLevel();
    App().GetScene().FindObjectOfType<Quillmoor::Core::UI::UITemplate>()->PauseButton();
    App().Step(2);
    EXPECT_STREQ(State(), "PauseState");
    Tap("ResumeButton");
    EXPECT_STREQ(State(), "LevelFailedState");
    EXPECT_TRUE(Shown("FailPanel"));
    EXPECT_FALSE(Shown("GameplayPanel"));
}

TEST_F(LevelOutcomeTest, AfterTheFirstDecisionNothingChangesOrReportsTheOutcome) {
    // A cone cart touches the ambulance standing on the second area's front line, after the win.
    Start({{"x  R1 x", "x  A  x"}, {"R1 x  x", "x  x  x"}});
    DriveToTheFrontLine();
    ASSERT_TRUE(App().StepUntil([&] { return !ambulance->isBusy; }, 180)) << "across in the second area";
    SwipeCar(0, 0, DOWN);
    ASSERT_TRUE(App().StepUntil([&] { return std::string(State()) == "LevelSuccessState"; }, 60));
    HazardAt("Obstacle", ambulance->GetObject());
    App().StepSeconds(1.0);
    EXPECT_STREQ(State(), "LevelSuccessState");
    EXPECT_EQ(Reported(Engine::ProgressionStatus::Complete), 1);
    EXPECT_EQ(Reported(Engine::ProgressionStatus::Fail), 0);

    // Two road cars wreck the ambulance on its way out: one loss, reported once.
    world.Quit();
    Start({{"x  R1 x", "x  A  x"}});
    DriveToTheFrontLine();
    HazardAt("ExtraRoadCar", ambulance->GetObject());
    App().Step();
    HazardAt("ExtraRoadCar", ambulance->GetObject());
    App().StepSeconds(2.0);
    EXPECT_STREQ(State(), "LevelFailedState");
    EXPECT_EQ(Reported(Engine::ProgressionStatus::Fail), 1);
    EXPECT_EQ(Reported(Engine::ProgressionStatus::Complete), 0);
}

TEST_F(LevelOutcomeTest, ACarThatTouchesAConeCartFailsTheLevelASecondLaterWhateverBecomesOfIt) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool restart;  // the player restarts within the second
        const char* state;
    };
    const Case cases[] = {
        {"it merges within the second", {"R1 R1 x", "x  B1 x", "G1 A  G1"}, false, "LevelFailedState"},
        {"it vanishes within the second", {"R4 R4 x", "x  B1 x", "G1 A  G1"}, false, "LevelFailedState"},
        {"a restart within the second leaves the new level alone", {"R1 R1 x", "x  B1 x", "G1 A  G1"}, true,
         "GamePlayState"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.Quit();
        Start({c.rows});
        Engine::Object& car = Slot(0, 0)->myCar->GetObject();
        SwipeCar(0, 0, RIGHT);
        HazardAt("Obstacle", car);
        App().Step(2);
        ASSERT_TRUE(Senario().isLevelCompleted) << "the contact decides the level";
        if (c.restart) {
            Tap("PauseButton");
            Tap("RestartButton");
        }
        App().StepSeconds(0.9);
        EXPECT_STREQ(State(), "GamePlayState");
        App().StepSeconds(0.2);
        EXPECT_STREQ(State(), c.state);
        App().StepSeconds(1.0);
        EXPECT_STREQ(State(), c.state);
        EXPECT_EQ(Reported(Engine::ProgressionStatus::Fail), c.restart ? 0 : 1);
    }
}

// A car thrown by a cone cart while the ambulance drives onto the front line: the play is lost,
// and the ambulance stops there instead of driving off with its siren on.
TEST_F(LevelOutcomeTest, ALevelLostAsTheAmbulanceReachesTheFrontLineHasNoDriveOff) {
    Start({{"x  R1 x", "x  A  x", "B1 x  x"}});
    SwipeCar(1, 0, RIGHT);
    ASSERT_TRUE(App().StepUntil([&] { return ambulance->isMoving; }, 60));
    Engine::Object& car = Slot(0, 2)->myCar->GetObject();
    SwipeCar(0, 2, RIGHT);
    HazardAt("Obstacle", car);
    App().Step();
    ASSERT_TRUE(Senario().isLevelCompleted) << "the contact decides the level";
    ASSERT_TRUE(App().StepUntil([&] { return !ambulance->isMoving; }, 60));
    EXPECT_EQ(ambulance->mySlot->myCoords, Vec2i(1, 0)) << "its step ended on the front line";
    bool sirenHeard = false;
    for (int frame = 0; frame < 150; ++frame) {
        App().Step();
        sirenHeard = sirenHeard || SirenPlaying();
    }
    EXPECT_FALSE(sirenHeard);
    EXPECT_FALSE(ambulance->GetObject().GetComponent<PathFollower>()->followedPath) << "no drive-off";
    EXPECT_STREQ(State(), "LevelFailedState");
    EXPECT_EQ(Reported(Engine::ProgressionStatus::Fail), 1);
    EXPECT_EQ(Reported(Engine::ProgressionStatus::Complete), 0);
}

// The fail card says why the level was lost, in a line of its own per cause.
TEST_F(LevelOutcomeTest, TheFailCardSaysWhyTheLevelWasLost) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int moves;
        std::function<void()> lose;
        const char* line;
    };
    const Case cases[] = {
        // The blue pair's merge would have opened the lane.
        {"no move left", {"x  x  x", "G1 B2 B2", "x  A  x"}, 1, [this] { SwipeCar(0, 1, UP); },
         "The ambulance\nis stuck!"},
        // No swipe opens a lane: the search says so before the moves run out.
        {"no way out", {"R1 R1 R1", "G1 B2 G1", "x  A  x"}, 2, [] {}, "No way out with 2 moves left"},
        {"a road car on the exit road", {"x  R1 x", "x  A  x"}, 10,
         [this] {
             DriveToTheFrontLine();
             HazardAt("ExtraRoadCar", ambulance->GetObject());
         },
         "Hit by a car on the exit road!"},
        {"a car thrown by a cone cart", {"R1 R1 x", "x  B1 x", "G1 A  G1"}, 10,
         [this] {
             Engine::Object& car = Slot(0, 0)->myCar->GetObject();
             SwipeCar(0, 0, RIGHT);
             HazardAt("Obstacle", car);
         },
         "A car hit the cone cart!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.Quit();
        Start({c.rows}, c.moves);
        c.lose();
        ASSERT_TRUE(App().StepUntil([&] { return std::string(State()) == "LevelFailedState"; }, 180));
        App().Step();
        const auto* screen = App().GetScene().FindObjectOfType<Quillmoor::Core::UI::UITemplate>();
        ASSERT_TRUE(screen->failReason);
        EXPECT_EQ(screen->failReason->text, c.line);
        EXPECT_TRUE(Shown("FailPanel"));
    }
}

// The one move left would open the lane, but the ambulance crossing into the second lot waits
// there for a change of the board that no move is left to make: the board is lost before the
// move, once, and the card says so (the ambulance no longer stands waiting for ever).
TEST_F(LevelOutcomeTest, AWayThatEndsInTheSecondLotWithNoMoveLeftIsToldLost) {
    Start({{"x  R1 x", "x  A  x"}, {"x  x  x", "x  x  x"}}, 1);
    ASSERT_TRUE(App().StepUntil([&] { return std::string(State()) == "LevelFailedState"; }, 60));
    App().StepSeconds(1.0);
    EXPECT_EQ(Reported(Engine::ProgressionStatus::Fail), 1);
    EXPECT_EQ(Reported(Engine::ProgressionStatus::Complete), 0);
    EXPECT_EQ(App().GetScene().FindObjectOfType<Quillmoor::Core::UI::UITemplate>()->failReason->text,
              "No way out with 1 move left");
}

TEST_F(LevelOutcomeTest, AVanishingPairThatOpensTheLaneWithTheLastMoveLetsTheAmbulanceThrough) {
    Start({{"x  x  x", "R4 R4 G2", "G2 A  G3"}}, 1);
    SwipeCar(0, 1, RIGHT);  // the pair vanishes; the second one stood in the ambulance's lane
    App().StepSeconds(3.0);
    EXPECT_STREQ(State(), "LevelSuccessState");
    EXPECT_EQ(Reported(Engine::ProgressionStatus::Fail), 0);
    EXPECT_EQ(ambulance->mySlot->myCoords, Vec2i(1, 0));
}

TEST_F(LevelOutcomeTest, ACarThatBumpsTheAmbulanceShakesIt) {
    Start({{"R1 R1 R1", "G1 B1 G1", "x  A  x"}});
    Engine::Animator* shake = ambulance->hitAnimator.Get();
    ASSERT_TRUE(shake);
    SwipeCar(1, 1, DOWN);  // the car in front of it, swiped back onto it
    App().Step();
    EXPECT_EQ(shake->CurrentStateName(), "GetHitFromFront");
    EXPECT_TRUE(App().StepUntil([&] { return !ambulance->isBusy && !Slot(1, 1)->isBusy; }, 120));
    EXPECT_EQ(ambulance->mySlot->myCoords, Vec2i(1, 2)) << "a bump changes no slot";
}

TEST_F(LevelOutcomeTest, TheConeCartWaitsWhileTheGameIsPaused) {
    Start({{"x  x  x", "x  x  x", "x  A  x"}}, 10,
          Json::parse(R"({"patrols": [{"slots": [[0, 1], [1, 1], [2, 1]], "template": "Obstacles/Cone"}]})"));
    const auto patrols = App().GetScene().FindObjectsOfType<PatrolObstacle>();
    ASSERT_EQ(patrols.size(), 1u);
    Engine::Transform& cart = patrols[0]->GetObject().GetTransform();
    Tap("PauseButton");
    const Engine::Vec3 paused = cart.Position();
    App().Step(30);
    EXPECT_EQ(cart.Position(), paused);
    Tap("ResumeButton");
    App().Step(10);
    EXPECT_GT(glm::length(cart.Position() - paused), 0.2f) << "it walks on";
}

}  // namespace
}  // namespace GAME::Scripts
