/*
 * Drives a clock directly, and routines through a headless app, counting frames to pin down when
 * each thing happens. The fixture builds an app with one component whose routines write to a
 * shared journal. Tests start a routine, step the app a set number of frames and compare the
 * journal and the running count. Because entries carry the frame number, a resume one frame early
 * or late shows up as a wrong string.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/RoutineRunner.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "engine/time/Routine.h"
#include "support/TestSupport.h"

namespace Engine {
namespace {

TEST(Clock, FixedStepsFollowScaledTimeAndStopAtScaleZero) {
    struct Case {
        double frame;
        float scale;
        int frames;
        int expectedSteps;
    };
    const Case cases[] = {
        {1.0 / 60.0, 1.0f, 60, 50},  // one second of 1/60 frames: 50 steps of 0.02 s
        {1.0 / 60.0, 0.5f, 60, 25},
        {1.0 / 60.0, 0.0f, 60, 0},
        {0.25, 1.0f, 1, 8},  // a long frame runs at most 8 steps
        {1.0, 1.0f, 1, 8},   // and counts as a third of a second at most
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " scale " << c.scale);
        Clock clock;
        clock.SetTimeScale(c.scale);
        int steps = 0;
        for (int i = 0; i < c.frames; ++i) {
            clock.BeginFrame(c.frame);
            // BeginFixedStep answers whether another step is due, and EndFixedStep closes each
            // one, so the pair must stay matched. Inside a step DeltaTime reads the fixed delta,
            // not the frame's.
            while (clock.BeginFixedStep()) {
                EXPECT_DOUBLE_EQ(clock.DeltaTime(), Clock::FIXED_DELTA);
                ++steps;
                clock.EndFixedStep();
            }
        }
        EXPECT_EQ(steps, c.expectedSteps);
        // The clamp to MAX_FRAME_DELTA comes before scaling: at scale 0.5, 60 frames give 1 s
        // unscaled and 0.5 s scaled.
        EXPECT_NEAR(clock.UnscaledTime(), std::min(c.frame, Clock::MAX_FRAME_DELTA) * c.frames, 1e-9);
        EXPECT_NEAR(clock.Time(), std::min(c.frame, Clock::MAX_FRAME_DELTA) * c.frames * c.scale, 1e-9);
    }
}

using Journal = std::vector<std::string>;

class Waiter : public Component {
public:
    Journal* journal = nullptr;
    Routine WaitTwice(double seconds) {
        journal->push_back("begin " + Stamp());
        co_await Wait(seconds);
        journal->push_back("waited " + Stamp());
        co_await NextFrame();
        journal->push_back("next frame " + Stamp());
    }
    // The throw comes after a co_await, so it happens when the routine is resumed, not inside
    // StartRoutine.
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("broken routine");
    }
    Routine Forever() {
        for (;;) {
            journal->push_back("tick");
            co_await NextFrame();
        }
    }

private:
    std::string Stamp() const { return std::to_string(App::Current().GetClock().FrameCount()); }
};

class RoutineTest : public ::testing::Test {
public:
    RoutineTest() {
        auto options = TestSupport::HeadlessOptions(folder.Path() / "data", folder.Path() / "user");
        app = std::make_unique<HeadlessApp>(std::move(options));
        waiter = app->GetScene().CreateObject("waiter")->AddComponent<Waiter>();
        waiter->journal = &journal;
    }
    // Members are destroyed in reverse order, so the app goes before the journal and folder it
    // uses.
    TestSupport::TempFolder folder{"routine"};
    Journal journal;
    std::unique_ptr<HeadlessApp> app;
    Waiter* waiter = nullptr;
};

TEST_F(RoutineTest, WaitResumesAtTheFirstFrameAfterItsGameTime) {
    app->Step();  // frame 1
    // The body runs up to its first co_await inside StartRoutine, hence "begin 1" rather than
    // "begin 2".
    waiter->StartRoutine(waiter->WaitTwice(0.5));
    // Started in frame 1 at t = 1/60: 0.5 s have passed at frame 31.
    app->Step(29);
    EXPECT_EQ(journal, (Journal{"begin 1"}));
    app->Step();
    EXPECT_EQ(journal, (Journal{"begin 1", "waited 31"}));
    app->Step();
    EXPECT_EQ(journal, (Journal{"begin 1", "waited 31", "next frame 32"}));
    EXPECT_EQ(app->GetRoutines().RunningCount(), 0u);
}

TEST_F(RoutineTest, WaitsFollowTheTimeScale) {
    app->Step();
    app->GetClock().SetTimeScale(0.5f);
    waiter->StartRoutine(waiter->WaitTwice(0.5));
    // At half scale a frame adds 1/120 s, so 0.5 s takes 60 frames: started in frame 1, due in
    // frame 61.
    app->Step(59);
    EXPECT_EQ(journal.size(), 1u);
    app->Step();
    EXPECT_EQ(journal.back(), "waited 61");
}

TEST_F(RoutineTest, RoutinesStopWithTheirOwner) {
    const std::vector<std::string> ends = {"disabled", "deactivated", "destroyed", "stopped"};
    for (const std::string& end : ends) {
        SCOPED_TRACE(end);
        journal.clear();
        const RoutineId id = waiter->StartRoutine(waiter->Forever());
        app->Step(2);
        // One tick at the start and one for each of the two steps.
        EXPECT_EQ(journal.size(), 3u);
        if (end == "disabled") waiter->SetEnabled(false);
        if (end == "deactivated") waiter->GetObject().SetActive(false);
        if (end == "destroyed") app->GetScene().Destroy(&waiter->GetObject());
        if (end == "stopped") waiter->StopRoutine(id);
        app->Step(3);
        EXPECT_EQ(journal.size(), 3u);
        EXPECT_EQ(app->GetRoutines().RunningCount(), 0u);
        // The old pointer is dead after a destroy, so the next round needs a new waiter. The other
        // endings only need the flags switched back on.
        if (end == "destroyed") {
            waiter = app->GetScene().CreateObject("waiter")->AddComponent<Waiter>();
            waiter->journal = &journal;
        } else {
            waiter->SetEnabled(true);
            waiter->GetObject().SetActive(true);
        }
    }
}

TEST_F(RoutineTest, AThrowingRoutineIsLoggedAndEndsAlone) {
    Log::Capture capture;
    waiter->StartRoutine(waiter->Throws());
    waiter->StartRoutine(waiter->Forever());
    app->Step(3);
    // All four ticks come from Forever: one at the start and three from the steps.
    EXPECT_EQ(journal.size(), 4u);
    EXPECT_EQ(app->GetRoutines().RunningCount(), 1u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "broken routine"));
}

}  // namespace
}  // namespace Engine
