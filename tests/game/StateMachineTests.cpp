// The game state machine on the real game scene: lazy entry, callbacks, pause, end states and
// the analytics events, exact on the headless clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "core/GameBrain.h"
#include "core/LevelBrain.h"
#include "core/states/CutSceneState.h"
#include "core/states/GamePlayState.h"
#include "core/states/LevelFailedState.h"
#include "core/states/LevelSuccessState.h"
#include "core/states/MainMenuState.h"
#include "core/states/PauseState.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/time/Clock.h"
#include "support/TestSupport.h"

using namespace Quillmoor::Core;
using namespace Quillmoor::Core::States;

namespace {

// Records every callback of every state as "<Prefix>_<Callback>".
#define WATCH(Prefix, state)                                                                         \
    Watch(#Prefix, {&(state).Prefix##_OnBeforeEntered, &(state).Prefix##_OnEntered, &(state).Prefix##_OnExited, \
                    &(state).Prefix##_OnFixedExecuted, &(state).Prefix##_OnExecuted, &(state).Prefix##_OnLateExecuted})

// Drives the state machine through a booted headless game and compares the callbacks it raises
// with exact lists. StateTrace subscribes to six states and appends a name to its log for each
// callback raised. The fixture boots a world, attaches a trace before any frame runs, and lets
// most tests start from an entered gameplay state with a cleared log. SetState takes effect in two
// parts: the old state's exit is raised inside the call, and the new state's entry waits for the
// next Step. The tests look between the two, so where they step matters as much as what they set.
class StateTrace {
public:
    // The Instance() results are dereferenced here, so a trace can only be built once the game is
    // booted and the states exist.
    StateTrace() {
        WATCH(MainMenu, *MainMenuState::Instance());
        WATCH(Gameplay, *GamePlayState::Instance());
        WATCH(Pause, *PauseState::Instance());
        WATCH(CutScene, *CutSceneState::Instance());
        WATCH(LevelSuccess, *LevelSuccessState::Instance());
        WATCH(LevelFailed, *LevelFailedState::Instance());
    }
    // The log without the every-frame callbacks, which would drown the order we look at.
    std::vector<std::string> Transitions() const {
        std::vector<std::string> out;
        // "Executed" is part of all three per-frame names (fixed, normal and late) but not of
        // "Entered" or "Exited", so one search separates the two groups.
        for (const auto& entry : log)
            if (entry.find("Executed") == std::string::npos) out.push_back(entry);
        return out;
    }
    std::vector<std::string> log;

private:
    // Handlers and names are paired by index, so the order of the pointers in WATCH must match the
    // order of this table. A swap would still compile and log the wrong callback names.
    void Watch(const std::string& prefix, std::array<StateHandler*, 6> handlers) {
        static const char* names[] = {"_OnBeforeEntered", "_OnEntered",  "_OnExited",
                                      "_OnFixedExecuted", "_OnExecuted", "_OnLateExecuted"};
        for (size_t i = 0; i < handlers.size(); ++i) {
            const std::string name = prefix + names[i];
            // The name is captured by value because it ends with the loop pass. The trace is
            // captured by address, so it must stay where it was built while the states can still
            // raise.
            handlers[i]->Add(static_cast<void*>(nullptr), [this, name] { log.push_back(name); });
        }
    }
};

class StateMachineTest : public ::testing::Test {
protected:
    // The trace comes after Boot, which creates the states, and before the first Step, so that the
    // main menu's entry is recorded too.
    void SetUp() override {
        app = &world.Boot();
        brain = GameBrain::Instance();
        ASSERT_NE(brain, nullptr);
        trace = std::make_unique<StateTrace>();
    }
    State* Current() { return brain->GetStateBrain().CurrentState(); }
    // Runs the first frames up to an entered gameplay state.
    void ReachGameplay() {
        // Frame one enters the main menu, which makes gameplay current; frame two enters gameplay.
        app->Step(2);
        ASSERT_EQ(Current(), GamePlayState::Instance());
        ASSERT_TRUE(GamePlayState::Instance()->isStateEntered);
        // Drops the start-up callbacks, so the lists in the tests begin with what the test itself
        // causes.
        trace->log.clear();
    }
    int FixedStepsOf(const std::string& prefix) const {
        return static_cast<int>(std::count(trace->log.begin(), trace->log.end(), prefix + "_OnFixedExecuted"));
    }

    TestSupport::GameWorld world;
    Engine::HeadlessApp* app = nullptr;
    GameBrain* brain = nullptr;
    std::unique_ptr<StateTrace> trace;
};

TEST_F(StateMachineTest, NothingIsCurrentBeforeTheFirstFrame) {
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(trace->log.empty());
    EXPECT_TRUE(app->GetAnalytics().Events().empty());
}

TEST_F(StateMachineTest, FirstFramesGoFromTheMainMenuIntoGameplay) {
    app->Step();
    // The main menu is entered in the first frame. The screen, subscribed before this trace,
    // starts the level inside the raise of MainMenu_OnEntered, so the exit is recorded before
    // the trace's own OnEntered listener runs: the raise finishes regardless.
    EXPECT_EQ(trace->Transitions(), (std::vector<std::string>{"MainMenu_OnBeforeEntered", "MainMenu_OnExited",
                                                               "MainMenu_OnEntered"}));
    EXPECT_EQ(Current(), GamePlayState::Instance());
    // Gameplay is already current but not entered: the change came during this frame, and entry
    // waits for the next one.
    EXPECT_FALSE(GamePlayState::Instance()->isStateEntered);
    ASSERT_EQ(app->GetAnalytics().Events().size(), 1u);
    EXPECT_EQ(app->GetAnalytics().Events()[0].status, Engine::ProgressionStatus::Start);
    EXPECT_EQ(app->GetAnalytics().Events()[0].name, "Level_1");

    trace->log.clear();
    app->Step();
    EXPECT_EQ(trace->Transitions(), (std::vector<std::string>{"Gameplay_OnBeforeEntered", "Gameplay_OnEntered"}));
    EXPECT_TRUE(GamePlayState::Instance()->isStateEntered);
}

TEST_F(StateMachineTest, SettingTheCurrentStateAgainExitsAndReentersIt) {
    ReachGameplay();
    brain->SetState(GamePlayState::Instance());
    // Checked before any Step: the exit is raised within SetState, even when the new state is the
    // one already current.
    EXPECT_EQ(trace->Transitions(), std::vector<std::string>{"Gameplay_OnExited"});
    app->Step();
    EXPECT_EQ(trace->Transitions(), (std::vector<std::string>{"Gameplay_OnExited", "Gameplay_OnBeforeEntered",
                                                               "Gameplay_OnEntered"}));
}

TEST_F(StateMachineTest, OnlyTheLastOfTwoStatesSetBetweenTicksIsEntered) {
    ReachGameplay();
    brain->SetState(CutSceneState::Instance());
    brain->SetState(LevelFailedState::Instance());
    app->Step();
    // The cut scene was current only between the two calls, yet it gets an exit without ever
    // having been entered, and it still counts as the previous state below.
    EXPECT_EQ(trace->Transitions(), (std::vector<std::string>{"Gameplay_OnExited", "CutScene_OnExited",
                                                               "LevelFailed_OnBeforeEntered", "LevelFailed_OnEntered"}));
    EXPECT_EQ(brain->GetStateBrain().PreviousState(), CutSceneState::Instance());
}

TEST_F(StateMachineTest, AFixedStepBeforeTheNextTickRaisesTheNewStatesFixedCallbackFirst) {
    ReachGameplay();  // two frames of 1/60 s: the fixed clock stands at 0.02 s
    brain->SetState(CutSceneState::Instance());
    // Clears the exit that SetState has just logged. The full log is compared here, not
    // Transitions(), because the place of the fixed callback is the point.
    trace->log.clear();
    // Three frames of 1/60 s make 0.05 s. The fixed clock moves from 0.02 to 0.04 s, and the next
    // step at 0.06 s is not due yet.
    app->Step();  // game time 0.05 s: one fixed step is due before the frame's tick
    EXPECT_EQ(trace->log, (std::vector<std::string>{"CutScene_OnFixedExecuted", "CutScene_OnBeforeEntered",
                                                     "CutScene_OnEntered", "CutScene_OnExecuted",
                                                     "CutScene_OnLateExecuted"}));
}

TEST_F(StateMachineTest, PauseStopsGameTimeUntilAnyStateChange) {
    ReachGameplay();
    Engine::Clock& clock = app->GetClock();
    brain->SetState(PauseState::Instance());
    EXPECT_EQ(clock.TimeScale(), 1.0f) << "the time scale changes when the pause is entered, not when it is set";
    app->Step();
    EXPECT_EQ(clock.TimeScale(), 0.0f);

    const double pausedAt = clock.Time();
    trace->log.clear();
    // With a time scale of 0 the game clock gains nothing, so no fixed step falls due, while the
    // normal and late callbacks still come once a frame.
    app->Step(30);
    EXPECT_EQ(clock.Time(), pausedAt);
    EXPECT_EQ(FixedStepsOf("Pause"), 0);
    EXPECT_EQ(std::count(trace->log.begin(), trace->log.end(), "Pause_OnExecuted"), 30);
    EXPECT_EQ(std::count(trace->log.begin(), trace->log.end(), "Pause_OnLateExecuted"), 30);

    // Capturing starts just before the pause is left, so the exit message must be the only info
    // line of that call.
    Engine::Log::Capture capture;
    brain->SuccessLevel();  // leaving the pause by a state other than gameplay
    // No Step has run since SuccessLevel, so the scale is restored by the pause's exit and not by
    // the next state's entry.
    EXPECT_EQ(clock.TimeScale(), 1.0f);
    EXPECT_EQ(capture.Messages(Engine::LogLevel::Info), std::vector<std::string>{"Pause Exit"});
    app->Step();
    EXPECT_GT(clock.Time(), pausedAt);
}

// A play is decided once: whatever ends it first stands, with one event and one entry into its
// state; the next play (the level started again) is decided anew.
TEST(EndStates, APlayIsDecidedOnceAndTheNextPlayAnew) {
    struct Case {
        const char* name;
        void (GameBrain::*first)();
        void (GameBrain::*second)();
        // A function and not a pointer, so that the instance is looked up after the case's own
        // world has booted.
        State* (*state)();
        Engine::ProgressionStatus status;
        const char* enteredCallback;
    };
    // Expected state, status and callback follow the first call in each row. Rows with two
    // different calls show that the later one cannot overturn the result.
    const Case cases[] = {
        {"success twice", &GameBrain::SuccessLevel, &GameBrain::SuccessLevel,
         [] { return static_cast<State*>(LevelSuccessState::Instance()); }, Engine::ProgressionStatus::Complete,
         "LevelSuccess_OnEntered"},
        {"a fail after the success", &GameBrain::SuccessLevel, &GameBrain::FailLevel,
         [] { return static_cast<State*>(LevelSuccessState::Instance()); }, Engine::ProgressionStatus::Complete,
         "LevelSuccess_OnEntered"},
        {"fail twice", &GameBrain::FailLevel, &GameBrain::FailLevel,
         [] { return static_cast<State*>(LevelFailedState::Instance()); }, Engine::ProgressionStatus::Fail,
         "LevelFailed_OnEntered"},
        {"a success after the fail", &GameBrain::FailLevel, &GameBrain::SuccessLevel,
         [] { return static_cast<State*>(LevelFailedState::Instance()); }, Engine::ProgressionStatus::Fail,
         "LevelFailed_OnEntered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps the events, the log and the outcome of one row out of
        // the next.
        TestSupport::GameWorld world;
        Engine::HeadlessApp& app = world.Boot();
        GameBrain& brain = *GameBrain::Instance();
        StateTrace trace;
        app.Step(2);
        // Taken once gameplay is entered, so the level's Start event is already counted and before
        // + 1 leaves room for a single end event.
        const size_t before = app.GetAnalytics().Events().size();
        (brain.*c.first)();
        // Lets the first end state be entered, so the second call meets a play that is already
        // decided.
        app.Step();
        (brain.*c.second)();
        app.Step();
        EXPECT_EQ(brain.GetStateBrain().CurrentState(), c.state());
        const auto& events = app.GetAnalytics().Events();
        ASSERT_EQ(events.size(), before + 1);
        EXPECT_EQ(events.back().status, c.status);
        EXPECT_EQ(events.back().name, "Level_1");
        EXPECT_EQ(std::count(trace.log.begin(), trace.log.end(), c.enteredCallback), 1);

        // Starts the same level again, which must reset the outcome to Undecided; otherwise the
        // repeated first call below would be ignored.
        Level::LevelBrain::Instance()->LoadSameLevel(true, true);
        app.Step();
        EXPECT_EQ(brain.Outcome(), LevelOutcome::Undecided);
        (brain.*c.first)();
        app.Step();
        // The log was not cleared, so 2 is one entry for each play.
        EXPECT_EQ(std::count(trace.log.begin(), trace.log.end(), c.enteredCallback), 2);
        EXPECT_EQ(app.GetAnalytics().Events().back().status, c.status);
    }
}

}  // namespace
