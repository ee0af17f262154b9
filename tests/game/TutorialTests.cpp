// The two tutorial levels as shipped, played through the real input path: what is locked and
// when, which car can be picked, which events move the steps on, the finger hint, a restart
// midway, and a step list that points outside the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/CarSelector.h"
#include "board/GameEvents.h"
#include "board/LevelSenario.h"
#include "board/TutorialBrain.h"
#include "board/TutorialBrain2.h"
#include "core/GameBoot.h"
#include "core/GameBrain.h"
#include "core/PrefsBrain.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/time/Clock.h"
#include "support/TestSupport.h"
#include "ui/UITemplate.h"

namespace GAME::Scripts {
namespace {

using Engine::Vec2;
using Engine::Vec2i;

constexpr Vec2 RIGHT{60, 0};
constexpr Vec2 LEFT{-60, 0};
constexpr Vec2 UP{0, 60};
constexpr Vec2 DOWN{0, -60};

std::string Line(const std::string& text) { return "<color=purple>[Tutorial] " + text + "</color>"; }

class TutorialTest : public ::testing::Test {
protected:
    // Boots the game on the shipped level of this index (0: Level_1), before the ambulance's
    // entry drive has ended.
    void Play(int levelIndex) {
        auto& app = world.StartApp();
        app.GetPrefs().SetInt(Quillmoor::Core::PrefsBrain::KEY_LEVELINDEX, levelIndex);
        app.GetPrefs().SetInt(Quillmoor::Core::PrefsBrain::KEY_LEVELNUM, levelIndex + 1);
        Engine::Random::Seed(7);
        Quillmoor::Core::BootGame(app);
        app.Step(2);
    }
    // The entry drive takes 1.5 s; then the first step starts.
    void AwaitEntry() { world.App().StepSeconds(1.6); }

    CarSlotsBrain& Area() { return *LevelSenario::Instance()->firstArea; }
    CarSlot* Slot(Vec2i at) { return Area().SlotAt(at); }
    ICar* CarAt(Vec2i at) { return Slot(at)->myCar.Get(); }
    static bool Pickable(const ICar* car) {
        const auto* collider = car->GetObject().GetComponent<Engine::BoxCollider>();
        return collider && collider->IsEnabled();
    }
    Engine::Animator& Finger() {
        auto* animator = world.App().GetScene().Find("TutorialHint")->GetComponent<Engine::Animator>();
        return *animator;
    }

    // A finger on the car at `at`, dragged across the screen, then lifted.
    void Swipe(Vec2i at, Vec2 drag) {
        const Engine::Vec3 roof = Slot(at)->GetTransform().Position() + Engine::Vec3(0, 0.6f, 0);
        const Vec2 from(Engine::Camera::Main()->WorldToScreenPoint(roof));
        auto& headless = world.App().Headless();
        headless.Press(from);
        headless.Move(from + drag * 0.5f);
        headless.Move(from + drag);
        headless.Release(from + drag);
        world.App().Step(4);
    }
    bool AwaitLine(const std::string& text, int frames = 180) {
        return world.App().StepUntil([&] { return log.Contains(Engine::LogLevel::Info, Line(text)); }, frames);
    }
    std::vector<std::string> TutorialLines() const {
        std::vector<std::string> lines;
        for (const std::string& message : log.Messages(Engine::LogLevel::Info))
            if (message.rfind("<color=purple>[Tutorial] ", 0) == 0) lines.push_back(message);
        return lines;
    }
    size_t Occurrences(const std::string& text) const {
        const auto lines = TutorialLines();
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), Line(text)));
    }
    const char* StateName() {
        return Quillmoor::Core::GameBrain::Instance()->GetStateBrain().CurrentState()->Name();
    }
    // Every slot of the first area with its busy flag and car, to see that nothing changed.
    std::vector<std::pair<bool, ICar*>> Board() {
        std::vector<std::pair<bool, ICar*>> cells;
        for (const auto& row : Area().carSlots)
            for (const auto& slot : row) cells.emplace_back(slot->isBusy, slot->myCar.Get());
        return cells;
    }

    TestSupport::GameWorld world;
    Engine::Log::Capture log;
};

TEST_F(TutorialTest, TheAreaLocksOnlyWhenTheAmbulanceHasReachedItsStartSlot) {
    Play(0);
    auto* brain = world.App().GetScene().FindObjectOfType<TutorialBrain>();
    ASSERT_TRUE(brain);
    const Vec2i start{1, 4};
    for (const auto& row : Area().carSlots)
        for (const auto& slot : row) {
            if (slot->myCoords == start) continue;  // the ambulance holds its own slot while it drives in
            EXPECT_FALSE(slot->isBusy) << "(" << slot->myCoords.x << ", " << slot->myCoords.y << ")";
            if (ICar* car = slot->myCar.Get()) {
                EXPECT_TRUE(Pickable(car));
            }
        }
    EXPECT_TRUE(TutorialLines().empty());
    EXPECT_TRUE(Finger().IsInState("Hidden"));

    AwaitEntry();
    EXPECT_EQ(TutorialLines(), (std::vector<std::string>{Line("Step 1 Executed"), Line("Step 1 All Slots settet to busy")}));
    // Step 1 unlocks (1, 3), the car to swipe, and (2, 3), where it may go; the rest is locked,
    // the ambulance's slot and the ambulance included.
    for (const auto& row : Area().carSlots)
        for (const auto& slot : row) {
            const bool listed = slot->myCoords == Vec2i(1, 3) || slot->myCoords == Vec2i(2, 3);
            SCOPED_TRACE("(" + std::to_string(slot->myCoords.x) + ", " + std::to_string(slot->myCoords.y) + ")");
            EXPECT_EQ(slot->isBusy, !listed);
            if (ICar* car = slot->myCar.Get()) {
                EXPECT_EQ(car->isBusy, !listed);
                EXPECT_EQ(Pickable(car), slot->myCoords == Vec2i(1, 3));
            }
        }
}

TEST_F(TutorialTest, DuringAStepOnlyTheFirstListedCarCanBePicked) {
    Play(1);
    AwaitEntry();
    auto* selector = world.App().GetScene().FindObjectOfType<CarSelector>();
    ASSERT_TRUE(selector);
    // A press on each car of the board: only step 1's first car, R1 at (1, 3), is taken.
    for (const auto& row : Area().carSlots)
        for (const auto& slot : row) {
            ICar* car = slot->myCar.Get();
            if (!car) continue;
            SCOPED_TRACE("(" + std::to_string(slot->myCoords.x) + ", " + std::to_string(slot->myCoords.y) + ")");
            const Engine::Vec3 roof = slot->GetTransform().Position() + Engine::Vec3(0, 0.6f, 0);
            const Vec2 at(Engine::Camera::Main()->WorldToScreenPoint(roof));
            world.App().Headless().Press(at);
            world.App().Step(2);
            EXPECT_EQ(selector->targetCar.Get(), slot->myCoords == Vec2i(1, 3) ? car : nullptr);
            world.App().Headless().Release(at);
            world.App().Step(2);
        }
    // The other listed car, R1 at (2, 3), is free but cannot be swiped onto its twin.
    const auto before = Board();
    Swipe({2, 3}, LEFT);
    world.App().StepSeconds(0.8);
    EXPECT_EQ(Board(), before);
    EXPECT_EQ(LevelSenario::Instance()->CurrentMoveCount(), 12);
    EXPECT_EQ(TutorialLines().size(), 2u) << "step 1 has not completed";
    // The listed car merges onto it.
    Swipe({1, 3}, RIGHT);
    ASSERT_TRUE(AwaitLine("Step 1 Completed"));
    EXPECT_EQ(LevelSenario::Instance()->CurrentMoveCount(), 11);
}

// The move events carry no car: the ambulance backing up completes step 2 as well as the
// hinted car would.
TEST_F(TutorialTest, AnyCarsMoveCompletesAStep) {
    Play(0);
    AwaitEntry();
    Swipe({1, 3}, RIGHT);
    ASSERT_TRUE(AwaitLine("Step 2 Executed"));
    world.App().StepSeconds(0.3);
    ICar* ambulance = CarAt({1, 3});
    ASSERT_TRUE(ambulance);
    ASSERT_EQ(ambulance->carType, Enum_CarType::Emergency);
    ICar* hinted = CarAt({1, 2});
    LevelSenario::Instance()->CheckCarAction(ambulance, {0, 1});
    world.App().Step();
    EXPECT_EQ(Occurrences("Step 2 Completed"), 1u);
    EXPECT_TRUE(AwaitLine("Step 3 Executed"));
    EXPECT_EQ(CarAt({1, 2}), hinted) << "the hinted car never moved";
}

// A car backing up during the entry makes the ambulance's search wait for it; when the entry
// ends the ambulance drives on into (2, 3) at once, as step 1 opens (1, 3) and (2, 3). The drive
// keeps the slots it holds, so the listed car cannot move into (2, 3) under it.
TEST_F(TutorialTest, AStepsUnlockLeavesARunningDriveItsSlots) {
    Play(0);
    Swipe({3, 3}, DOWN);
    ICar* listed = CarAt({1, 3});
    ICar* ambulance = CarAt({1, 4});
    ASSERT_TRUE(AwaitLine("Step 1 Executed"));
    ASSERT_TRUE(ambulance->isBusy) << "the ambulance drives on as the step opens";
    EXPECT_TRUE(Slot({2, 3})->isBusy);
    EXPECT_TRUE(Slot({2, 4})->isBusy);
    EXPECT_FALSE(Slot({1, 3})->isBusy);
    EXPECT_TRUE(Pickable(listed));

    Swipe({1, 3}, RIGHT);
    ASSERT_TRUE(world.App().StepUntil([&] { return !ambulance->isBusy; }, 120));
    world.App().StepSeconds(0.5);
    EXPECT_EQ(CarAt({2, 3}), ambulance);
    EXPECT_EQ(ambulance->mySlot.Get(), Slot({2, 3}));
    EXPECT_EQ(CarAt({1, 3}), listed);
    EXPECT_EQ(listed->mySlot.Get(), Slot({1, 3}));
}

// Step 1's first slot is empty when the area locks: its car has merged away during the entry
// and the car behind is backing into it. That car is the step's to swipe once its move ends.
TEST_F(TutorialTest, ACarThatMovesIntoTheFirstSlotAsTheStepOpensCanBePicked) {
    Play(1);
    Swipe({1, 3}, RIGHT);  // R1 onto R1
    ICar* blue = CarAt({1, 2});
    // The entry ends 1.5 s after the boot: the back-up is still running then.
    ASSERT_TRUE(world.App().StepUntil([&] { return world.App().GetClock().Time() >= 1.35; }, 120));
    ASSERT_EQ(CarAt({1, 3}), nullptr);
    ASSERT_EQ(Occurrences("Step 1 Executed"), 0u);
    Swipe({1, 2}, DOWN);
    ASSERT_TRUE(blue->isBusy);
    ASSERT_TRUE(AwaitLine("Step 1 Executed"));
    ASSERT_TRUE(world.App().StepUntil([&] { return CarAt({1, 3}) == blue && !blue->isBusy; }, 60));
    EXPECT_TRUE(Pickable(blue));
    EXPECT_FALSE(Pickable(CarAt({2, 3}))) << "only the first listed car";
}

TEST_F(TutorialTest, ASecondBumpInStepThreeChangesNothing) {
    Play(1);
    AwaitEntry();
    auto* brain = world.App().GetScene().FindObjectOfType<TutorialBrain2>();
    ASSERT_TRUE(brain);
    Swipe({1, 3}, RIGHT);  // R1 onto R1
    ASSERT_TRUE(AwaitLine("Step 2 Executed"));
    world.App().StepSeconds(0.6);
    Swipe({1, 2}, LEFT);  // B1 onto B1
    ASSERT_TRUE(AwaitLine("Step 3 Executed"));
    world.App().StepSeconds(0.6);

    Swipe({1, 1}, RIGHT);  // Y1 into G1: a bump
    ASSERT_EQ(Occurrences("Step 3 Completed"), 1u);
    ASSERT_TRUE(brain->isCarHitted);
    ASSERT_EQ(Occurrences("Step 4 Executed"), 0u) << "the bump is still running";
    world.App().Step();
    EXPECT_TRUE(Finger().IsInState("Hidden"));

    GameEvents::OnCarHitStart.Raise();  // a second bump starts before step 4
    world.App().Step();
    EXPECT_TRUE(brain->isCarHitted);
    EXPECT_EQ(Occurrences("Step 3 Completed"), 1u);
    EXPECT_TRUE(Finger().IsInState("Hidden"));

    ASSERT_TRUE(AwaitLine("Step 4 Executed"));
    EXPECT_FALSE(brain->isCarHitted) << "step 4 clears it";
    ASSERT_TRUE(brain->wrongObject1);
    EXPECT_TRUE(brain->wrongObject1->ActiveSelf());
    world.App().Step();
    EXPECT_TRUE(Finger().IsInState("Step4"));
    EXPECT_EQ(LevelSenario::Instance()->CurrentMoveCount(), 10) << "bumps spend no move";
}

// Step by step as a player does it, the finger hint over the car to swipe in every step, the
// log telling each step's start and end, and the level won within its moves.
TEST_F(TutorialTest, EachTutorialPlaysThroughToAWin) {
    struct Step {
        Vec2i car;
        Vec2 drag;
    };
    struct Tour {
        int levelIndex;
        std::vector<Step> steps;
        int movesLeft;
    };
    const Tour tours[] = {
        // Out of the ambulance's way: right, left, forward, right.
        {0, {{{1, 3}, RIGHT}, {{1, 2}, LEFT}, {{1, 1}, UP}, {{1, 0}, RIGHT}}, 11},
        // Merge, merge, bump (no move spent), merge, move.
        {1, {{{1, 3}, RIGHT}, {{1, 2}, LEFT}, {{1, 1}, RIGHT}, {{1, 1}, LEFT}, {{1, 0}, RIGHT}}, 8},
    };
    for (const Tour& tour : tours) {
        SCOPED_TRACE("level index " + std::to_string(tour.levelIndex));
        log.Clear();
        Play(tour.levelIndex);
        AwaitEntry();
        std::vector<std::string> expected{Line("Step 1 Executed"), Line("Step 1 All Slots settet to busy")};
        for (size_t i = 0; i < tour.steps.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            SCOPED_TRACE("step " + n);
            const Step& step = tour.steps[i];
            world.App().Step();
            EXPECT_TRUE(Finger().IsInState("Step" + n));
            EXPECT_FLOAT_EQ(Finger().GetTransform().Position().x, Slot(step.car)->GetTransform().Position().x);
            EXPECT_FLOAT_EQ(Finger().GetTransform().Position().z, Slot(step.car)->GetTransform().Position().z);
            EXPECT_TRUE(Pickable(CarAt(step.car)));
            // Near the end of its stroke the finger has travelled the way the swipe must go
            // (right on the screen is +x, up the screen +z).
            ASSERT_TRUE(world.App().StepUntil([&] { return Finger().StateTime() >= 0.95; }, 120));
            const Engine::Vec3 tip = Finger().GetObject().FindInChildren("Tip")->GetTransform().LocalPosition();
            const Vec2 stroke(tip.x, tip.z);
            EXPECT_GT(glm::dot(stroke, glm::normalize(step.drag)), 1.5f);
            EXPECT_NEAR(stroke.x * step.drag.y - stroke.y * step.drag.x, 0.0f, 1e-3f);
            Swipe(step.car, step.drag);
            ASSERT_TRUE(AwaitLine("Step " + n + " Completed"));
            if (i != 0) expected.push_back(Line("Step " + n + " Executed"));
            expected.push_back(Line("Step " + n + " Completed"));
            if (i + 1 < tour.steps.size()) {
                ASSERT_TRUE(AwaitLine("Step " + std::to_string(i + 2) + " Executed"));
                world.App().StepSeconds(0.6);
            }
        }
        EXPECT_TRUE(world.App().StepUntil([&] { return std::string(StateName()) == "LevelSuccessState"; }, 240));
        EXPECT_EQ(LevelSenario::Instance()->CurrentMoveCount(), tour.movesLeft);
        // Step 1's own lines come first; the later steps log their start and end in turn.
        std::vector<std::string> lines = TutorialLines();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines, expected);
        world.App().Step();
        EXPECT_TRUE(Finger().IsInState("Hidden"));
    }
}

// The second tutorial's banner ("different cars only bump") shows while step 4 is open only.
TEST_F(TutorialTest, TheBumpBannerShowsOnlyWhileItsStepIsOpen) {
    Play(1);
    AwaitEntry();
    auto* brain = world.App().GetScene().FindObjectOfType<TutorialBrain2>();
    ASSERT_TRUE(brain && brain->wrongObject1);
    const Engine::Object& banner = *brain->wrongObject1;
    struct Step {
        Vec2i car;
        Vec2 drag;
        bool bannerWhileOpen;
    };
    const Step steps[] = {{{1, 3}, RIGHT, false}, {{1, 2}, LEFT, false}, {{1, 1}, RIGHT, false},
                          {{1, 1}, LEFT, true},   {{1, 0}, RIGHT, false}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        const std::string n = std::to_string(i + 1);
        SCOPED_TRACE("step " + n);
        EXPECT_EQ(banner.ActiveSelf(), steps[i].bannerWhileOpen);
        Swipe(steps[i].car, steps[i].drag);
        ASSERT_TRUE(AwaitLine("Step " + n + " Completed"));
        world.App().Step();
        EXPECT_FALSE(banner.ActiveSelf()) << "the step is done";
        if (i + 1 < std::size(steps)) {
            ASSERT_TRUE(AwaitLine("Step " + std::to_string(i + 2) + " Executed"));
            world.App().StepSeconds(0.6);
        }
    }
    ASSERT_TRUE(world.App().StepUntil([&] { return std::string(StateName()) == "LevelSuccessState"; }, 240));
    EXPECT_FALSE(banner.ActiveSelf());

    // Lost while step 4 is open: the banner goes with the play.
    log.Clear();
    Play(1);
    AwaitEntry();
    brain = world.App().GetScene().FindObjectOfType<TutorialBrain2>();
    for (size_t i = 0; i < 3; ++i) {
        Swipe(steps[i].car, steps[i].drag);
        ASSERT_TRUE(AwaitLine("Step " + std::to_string(i + 2) + " Executed"));
        world.App().StepSeconds(0.6);
    }
    ASSERT_TRUE(brain->wrongObject1->ActiveSelf());
    Quillmoor::Core::GameBrain::Instance()->FailLevel();
    world.App().Step(2);
    EXPECT_FALSE(brain->wrongObject1->ActiveSelf());
}

TEST_F(TutorialTest, PlayingATutorialAgainAfterLeavingItMidwayStartsAtStepOne) {
    Play(1);
    AwaitEntry();
    Swipe({1, 3}, RIGHT);
    ASSERT_TRUE(AwaitLine("Step 2 Executed"));
    world.App().StepSeconds(0.6);
    log.Clear();

    // The pause panel's restart: the level is built anew and waits for its ambulance again.
    world.App().GetScene().FindObjectOfType<Quillmoor::Core::UI::UITemplate>()->RestartButton(false);
    world.App().Step(2);
    EXPECT_TRUE(TutorialLines().empty());
    EXPECT_FALSE(Slot({3, 0})->isBusy);
    AwaitEntry();
    EXPECT_EQ(TutorialLines(), (std::vector<std::string>{Line("Step 1 Executed"), Line("Step 1 All Slots settet to busy")}));
    EXPECT_FALSE(Slot({1, 3})->isBusy);
    EXPECT_TRUE(Slot({1, 2})->isBusy) << "step 2's slots are locked again";
    world.App().Step();
    EXPECT_TRUE(Finger().IsInState("Step1"));

    // Only the new tutorial hears the merge: one completion, one next step.
    Swipe({1, 3}, RIGHT);
    ASSERT_TRUE(AwaitLine("Step 2 Executed"));
    world.App().StepSeconds(0.6);
    EXPECT_EQ(Occurrences("Step 1 Completed"), 1u);
    EXPECT_EQ(Occurrences("Step 2 Executed"), 1u);
    EXPECT_EQ(Occurrences("Step 3 Executed"), 0u);
}

TEST_F(TutorialTest, StepSlotsOutsideTheBoardAreADataError) {
    struct Case {
        const char* name;
        const char* tutorial;
        const char* message;
    };
    const Case cases[] = {
        {"ColumnOutside", R"({"type": "TutorialBrain", "step1Slots": [[1, 1]], "step2Slots": [[0, 0], [3, 1]]})",
         "data/Levels/Tut_Board.json: components[2].step2Slots[1]: (3, 1) is outside the first area's grid (3 x 2)"},
        {"RowNegative", R"({"type": "TutorialBrain2", "step4Slots": [[0, -1]]})",
         "data/Levels/Tut_Board.json: components[2].step4Slots[0]: (0, -1) is outside the first area's grid (3 x 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        world.WriteData("Levels/Tut_Board", std::string(R"({"name": "Tut", "components": [{"type": "LevelSenario"},
            {"type": "BoardLayout", "areas": [{"rows": ["R1 B1 x", "x  A  x"], "spaceColumn": 2.4, "spaceRow": 3.4}]},
            )") + c.tutorial + "]}");
        world.WriteData("Levels/Tut_Level", R"({"levelNameType": "Id", "levelName": "Tut", "prefab": "Levels/Tut_Board",
            "usableColors": ["Red"], "usableTypes": ["Level1"], "emergencyCarStartPoint": [1, 1],
            "yCoordsSafeAreaStart": 0, "maxMoveCount": 5})");
        world.WriteData("Level Settings", R"({"Levels": ["Levels/Tut_Level"]})");
        Play(0);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.message)) << ::testing::PrintToString(log.Messages(Engine::LogLevel::Error));
        // The tutorial never starts: nothing is locked when the ambulance arrives.
        AwaitEntry();
        EXPECT_TRUE(TutorialLines().empty());
        EXPECT_FALSE(Slot({0, 0})->isBusy);
    }
}

}  // namespace
}  // namespace GAME::Scripts
