// The ambulance drives itself: its one-row search (straight on, else left, else right), its
// steps with their timings and busy slots, the front line (win, or the crossing into a second
// area), the camera-free slot and the level that fails when it is stuck with no move left.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/GameEvents.h"
#include "board/LevelSenario.h"
#include "core/GameBrain.h"
#include "emergency/Emergency.h"
#include "emergency/PathFollower.h"
#include "emergency/SirenLights.h"
#include "engine/anim/Clip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "board/PatrolObstacle.h"
#include "engine/services/Analytics.h"
#include "engine/time/Clock.h"
#include "upgrade/UpgradeBrain.h"
#include "support/TestSupport.h"

namespace GAME::Scripts {
namespace {

using Engine::Vec2i;
using Json = nlohmann::json;

// Shared set-up for tests that drive the whole game by simulated time. 60 frames make one second,
// so a straight step of 0.3 s is 18 frames and the expectations can pin a timing to a single
// frame.
class EmergencyTest : public ::testing::Test {
protected:
    // A board of these rows (front line first) with the ambulance at "A"; an optional second
    // area's rows; more fields of the last area. No random cars: every empty cell is "x".
    void Start(const std::vector<std::string>& rows, const std::vector<std::string>& second = {}, int moves = 10,
               const Json& lastArea = Json::object()) {
        // Index 0 is the area the ambulance starts in. The second area is added only when rows are
        // given, so a test without one makes the front line the end of the level.
        std::vector<std::vector<std::string>> areas{rows};
        if (!second.empty()) areas.push_back(second);
        world.UseAreasLevel("Drive", areas, moves, lastArea);
        // Seeded before the boot, so that random draws made while the level is built or played
        // repeat from run to run.
        Engine::Random::Seed(1);
        world.Boot();
        world.App().Step(2);
        // Read anew after each boot, because table tests quit the world and call Start again for
        // every case. The cast gives null if the slot holds no Emergency, and the ASSERT then
        // leaves Start only: the calling test itself runs on.
        ambulance = dynamic_cast<Emergency*>(LevelSenario::Emergency.Get());
        ASSERT_TRUE(ambulance);
        // The entry drive: 1.5 s straight in, then it waits for a change of the board.
        world.App().StepSeconds(1.6);
        // Tests rely on starting from rest. A board change raised during the entry drive would not
        // measure the step the test means to measure.
        ASSERT_FALSE(ambulance->isBusy);
    }
    Vec2i At() const { return ambulance->mySlot->myCoords; }
    LevelSenario& Senario() { return *LevelSenario::Instance(); }
    // Rows are listed front line first, so y = 0 is the front and y grows towards the back, while
    // x counts columns from the left. In {"R1 R1 R1", "x  B1 x", "x  A  x"} the ambulance is at
    // (1, 2) and B1 at (1, 1).
    CarSlot* Slot(int x, int y) { return Senario().CurrentArea()->SlotAt({x, y}); }
    // A board change as a finished move announces it.
    void BoardChanged() { GameEvents::OnCarMoveEnd.Raise(); }
    // Gives a C string, so callers compare it with EXPECT_STREQ; EXPECT_EQ would compare the
    // pointers.
    const char* State() { return Quillmoor::Core::GameBrain::Instance()->GetStateBrain().CurrentState()->Name(); }

    TestSupport::GameWorld world;
    Emergency* ambulance = nullptr;
};

TEST_F(EmergencyTest, TheSearchTakesStraightThenLeftThenRightOneRowAhead) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Vec2i firstTarget;  // (-1, -1): no way
    };
    // In each row set the front line is full, so the search can succeed once at most and the
    // ambulance stops in row 1. For "left corner taken", G1 at (0, 2) shuts the left lane although
    // its diagonal (0, 1) is free, so the target is (2, 1).
    const Case cases[] = {
        {"straight on, though both lanes are free", {"R1 R1 R1", "x  x  x", "x  A  x"}, {1, 1}},
        {"straight blocked: the left lane", {"R1 R1 R1", "x  B1 x", "x  A  x"}, {0, 1}},
        {"left corner taken: the right lane", {"R1 R1 R1", "x  B1 x", "G1 A  x"}, {2, 1}},
        {"left diagonal taken: the right lane", {"R1 R1 R1", "G1 B1 x", "x  A  x"}, {2, 1}},
        {"column 0: no left lane", {"R1 R1 R1", "B1 x  x", "A  x  x"}, {1, 1}},
        {"last column: no right lane", {"R1 R1 R1", "x  x  B1", "x  x  A"}, {1, 1}},
        {"a slot that takes no car does not block", {"R1 R1 R1", "x  #  x", "x  A  x"}, {1, 1}},
        {"boxed in", {"R1 R1 R1", "G1 B1 G1", "x  A  x"}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh world. This also runs on the first pass, before anything was
        // booted in this test.
        world.Quit();
        Start(c.rows);
        const Vec2i before = At();
        BoardChanged();
        // Long enough for either kind of step: 0.3 s straight or 0.68 s sideways. Waiting longer
        // than a straight step does no harm here, because the full row 0 keeps the ambulance from
        // going on.
        world.App().StepSeconds(0.8);
        // A negative x marks the boxed-in case, where staying put and not driving is the expected
        // result.
        if (c.firstTarget.x < 0) {
            EXPECT_EQ(At(), before);
            EXPECT_FALSE(ambulance->isMoving);
        } else {
            EXPECT_EQ(At(), c.firstTarget);
        }
    }
}

TEST_F(EmergencyTest, AStraightStepTakesPointThreeSecondsAndHoldsBothSlots) {
    Start({"R1 R1 R1", "x  x  x", "x  A  x", "x  x  x"});
    CarSlot* from = Slot(1, 2);
    CarSlot* to = Slot(1, 1);
    std::vector<std::string> events;
    // The handler writes into a local vector, so it must be removed before the test returns;
    // `this` is the key that Remove uses to find it again.
    GameEvents::OnEmergencyCompletePath.Add(static_cast<void*>(nullptr), [&] { events.push_back("CompletePath"); }, this);
    BoardChanged();
    // Checked before any frame is stepped: the search and the taking of both slots happen inside
    // the raise of the event itself.
    EXPECT_TRUE(ambulance->isMoving && from->isBusy && to->isBusy);
    world.App().Step(17);
    EXPECT_TRUE(ambulance->isMoving) << "still driving at 17 frames";
    world.App().Step();  // 18 frames = 0.3 s
    EXPECT_EQ(At(), Vec2i(1, 1));
    // Both slots and the ambulance are let go in the very frame of the arrival, so the next search
    // can start at once.
    EXPECT_FALSE(from->isBusy || to->isBusy || ambulance->isBusy);
    // Row 0 is full: no way goes on, so the path is complete.
    EXPECT_EQ(events, std::vector<std::string>{"CompletePath"});
    GameEvents::OnEmergencyCompletePath.Remove(static_cast<void*>(nullptr), this);
}

TEST_F(EmergencyTest, ASidewaysStepTakesPointSixEightAndHoldsItsCornerSlot) {
    Start({"R1 R1 R1", "x  B1 x", "x  A  x"});
    // Straight on is blocked by B1, so it goes left from (1, 2) by way of the corner (0, 2) to the
    // diagonal (0, 1). The corner must be held too, or a car could be moved into the curve while
    // the ambulance is in it.
    BoardChanged();
    CarSlot* corner = Slot(0, 2);
    CarSlot* diagonal = Slot(0, 1);
    EXPECT_TRUE(corner->isBusy && diagonal->isBusy && Slot(1, 2)->isBusy);
    // 40 frames are 0.667 s and 41 are 0.683 s, so the 0.68 s step has to end exactly on the 41st.
    world.App().Step(40);
    EXPECT_TRUE(ambulance->isMoving) << "0.667 s: still on its way";
    world.App().Step(1);  // 41 frames ≥ 0.68 s
    EXPECT_EQ(At(), Vec2i(0, 1));
    EXPECT_FALSE(corner->myCar) << "only the diagonal slot becomes its slot";
    EXPECT_FALSE(corner->isBusy || diagonal->isBusy);
}

TEST_F(EmergencyTest, TheFrontLineWinsOneAndAHalfSecondsLater) {
    Start({"x  x  x", "x  A  x"});
    std::vector<double> endpoint;
    GameEvents::OnEmergencyReachedEndpoint.Add(static_cast<void*>(nullptr), [&] {
        endpoint.push_back(world.App().GetClock().Time());
    }, this);
    // Looks the sound object up afresh at every call and counts a missing object or source as
    // silence, so the check after the win holds whether the sound was stopped or its object is
    // gone.
    auto siren = [&] {
        Engine::Object* sound = world.App().GetScene().Find("AmbulanceLongMove");
        auto* source = sound ? sound->GetComponent<Engine::AudioSource>() : nullptr;
        return source && source->IsPlaying();
    };
    BoardChanged();
    // One straight step, from (1, 1) to the front slot (1, 0). The 1.5 s until the win are counted
    // from this arrival.
    world.App().Step(18);
    ASSERT_EQ(endpoint.size(), 1u);
    EXPECT_TRUE(Senario().isLevelCompleted) << "swipes do nothing from here on";
    EXPECT_TRUE(siren()) << "the long siren while it drives off";
    // The exit path leads towards +z, so progress is measured from the front slot's own position.
    const float frontZ = Slot(1, 0)->GetObject().GetTransform().Position().z;
    world.App().StepSeconds(0.5);
    EXPECT_GT(ambulance->GetObject().GetTransform().Position().z, frontZ + 2.0f) << "up its exit path";
    // 0.5 + 0.95 = 1.45 s is just short of the 1.5 s delay, and the next 0.1 s goes past it to
    // 1.55 s. The two state checks enclose the moment of the win.
    world.App().StepSeconds(0.95);
    EXPECT_STREQ(State(), "GamePlayState");
    world.App().StepSeconds(0.1);
    EXPECT_STREQ(State(), "LevelSuccessState");
    EXPECT_FALSE(siren());
    GameEvents::OnEmergencyReachedEndpoint.Remove(static_cast<void*>(nullptr), this);
}

TEST_F(EmergencyTest, ThePlayerSlidesItSidewaysInAQuarterOfASecondAndItSearchesFromThere) {
    Start({"R1 R1 R1", "B1 G1 x", "x  A  x"});
    const int moves = Senario().CurrentMoveCount();
    // A way through the right lane is already open here, but the ambulance searches only on a
    // board change, so the player's slide to (2, 2) comes first.
    Senario().CheckCarAction(ambulance, {1, 0});
    EXPECT_EQ(Senario().CurrentMoveCount(), moves - 1);
    EXPECT_FALSE(ambulance->canMove);
    // 14 frames are 0.233 s, one frame short of the 0.25 s slide.
    world.App().Step(14);
    EXPECT_TRUE(ambulance->isBusy);
    world.App().Step();  // 15 frames: 0.25 s
    EXPECT_EQ(ambulance->GetObject().GetTransform().Position(), Slot(2, 2)->GetObject().GetTransform().Position());
    EXPECT_EQ(ambulance->GetObject().GetTransform().Rotation(), Engine::IdentityQuat());
    EXPECT_TRUE(ambulance->canMove);
    // The time stamp is taken at the end of the slide, not at the swipe; the impatience emoji
    // counts its wait from it.
    EXPECT_NEAR(ambulance->lastMoveTime, world.App().GetClock().Time(), 1e-6);
    // From (2, 2) straight ahead is free: its own search drives it on at once.
    EXPECT_TRUE(ambulance->isMoving);
    world.App().Step(18);
    EXPECT_EQ(At(), Vec2i(2, 1));
}

TEST_F(EmergencyTest, ABumpByThePlayerHoldsBothUntilTheClipEnds) {
    Start({"R1 R1 R1", "B1 G1 B1", "x  A  x"});
    ICar* other = Slot(1, 1)->myCar.Get();
    const int moves = Senario().CurrentMoveCount();
    // Direction (0, -1) points to the front, where G1 stands at (1, 1) and does not match the
    // ambulance.
    Senario().CheckCarAction(ambulance, {0, -1});
    EXPECT_EQ(Senario().CurrentMoveCount(), moves) << "a bump spends no move";
    EXPECT_TRUE(ambulance->isBusy && other->isBusy && Slot(1, 1)->isBusy && Slot(1, 2)->isBusy);
    // The end is awaited rather than timed, since it depends on the length of the clip; 60 frames
    // is the upper limit.
    ASSERT_TRUE(world.App().StepUntil([&] { return !ambulance->isBusy; }, 60)) << "the bump clip ends the bump";
    EXPECT_FALSE(other->isBusy || Slot(1, 1)->isBusy || Slot(1, 2)->isBusy);
    EXPECT_EQ(At(), Vec2i(1, 2));
}

// A drive holds its start, corner and target slots and the ambulance busy until it arrives,
// whatever other action ends meanwhile: a bump that takes the ambulance in keeps it from
// starting a drive until the bump ends; a merge's end lets go of its new car's slot only, not
// of the slot its swiped car left, through which the ambulance may already be driving.
TEST_F(EmergencyTest, ADriveHoldsItsSlotsUntilItArrivesWhateverEndsMeanwhile) {
    struct Swipe {
        Vec2i at;
        Vec2i direction;
    };
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<Swipe> swipes;  // all at once
        double earliest;            // no drive starts before this (s)
        Vec2i target;
    };
    // In the first case Y1 goes from (2, 1) to the free (2, 0) and opens the right lane while the
    // bump with G1 still runs. In the second, G1 bumps the ambulance from the side and straight
    // ahead is free all along. In the third, the swiped R2 leaves (1, 1) to merge at (1, 0), and
    // the drive may begin through (1, 1) before the merge is over, hence no earliest time.
    const Case cases[] = {
        {"its own bump, then a move frees the right lane",
         {"R1 R1 x", "B1 G1 Y1", "x  A  x"}, {{{1, 2}, {0, -1}}, {{2, 1}, {0, -1}}}, 0.4, {2, 1}},
        {"a car bumps into it, then a move ends",
         {"R1 R1 x", "B1 x  Y1", "x  A  G1"}, {{{2, 2}, {-1, 0}}, {{2, 1}, {0, -1}}}, 0.4, {1, 1}},
        {"a merge in front of it frees its way at the merge point",
         {"x  R2 x", "x  R2 x", "x  A  x"}, {{{1, 1}, {0, -1}}}, 0.0, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.Quit();
        Start(c.rows);
        // All swipes are given before the next frame, so that their actions overlap. One after the
        // other they would not test a move that ends inside a bump.
        for (const Swipe& swipe : c.swipes) Senario().CheckCarAction(Slot(swipe.at.x, swipe.at.y)->myCar.Get(), swipe.direction);
        const double began = world.App().GetClock().Time();
        bool drove = false;
        std::string fault;  // the first frame that broke the hold
        // Stops at the target, at the first fault, or after 120 frames, which is 2 s. The limit
        // turns an ambulance that does not start into a failed check instead of an endless loop.
        for (int frame = 0; frame < 120 && At() != c.target && fault.empty(); ++frame) {
            world.App().Step();
            // The hold is only a rule for a drive under way; frames before its start are not
            // judged.
            if (!ambulance->isMoving) continue;
            drove = true;
            const std::string when = " at " + std::to_string(world.App().GetClock().Time() - began) + " s";
            // The small tolerance keeps rounding in the summed frame times from counting a start
            // exactly at 0.4 s as too early.
            if (world.App().GetClock().Time() - began < c.earliest - 1e-6) fault = "a drive started inside a bump" + when;
            else if (!ambulance->isBusy) fault = "the driving ambulance is not busy" + when;
            // Every slot in the list must exist and be busy. The test for an empty fault keeps the
            // first message, so the report names the earliest break.
            for (const auto& slot : ambulance->busySlots)
                if (fault.empty() && !(slot && slot->isBusy)) fault = "a slot the drive holds was let go" + when;
        }
        EXPECT_EQ(fault, "");
        EXPECT_TRUE(drove);
        EXPECT_EQ(At(), c.target);
    }
}

// The body clips a path step plays, in order, each start of a clip counted (a clip played again
// counts again), and how often the path is announced complete.
TEST_F(EmergencyTest, EachStepPlaysItsBodyClipsAndAnnouncesTheEndOfThePath) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::string> clips;
        int completePaths;
    };
    // The expected counts show that the announcement belongs to straight steps: a path that ends
    // with a sideways step expects 0. Two straight steps in a row expect two starts of "ToFront"
    // but just one completed path.
    const Case cases[] = {
        {"straight, then no way on: it brakes and rests", {"R1 R1 R1", "x  x  x", "x  A  x", "x  x  x"},
         {"ToFront", "ToBack", "Idle"}, 1},
        {"straight into row 0: no braking", {"x  x  x", "x  A  x"}, {"ToFront", "Idle"}, 1},
        {"two straight steps: one drive", {"x  x  x", "x  x  x", "x  A  x"}, {"ToFront", "ToFront", "Idle"}, 1},
        {"sideways, then no way on", {"R1 R1 R1", "x  B1 x", "x  A  x"}, {"ToLeft", "ToBack", "Idle"}, 0},
        {"sideways into row 0: brakes, no rest", {"x  R1 x", "x  A  x"}, {"ToLeft", "ToBack"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.Quit();
        Start(c.rows);
        int completePaths = 0;
        GameEvents::OnEmergencyCompletePath.Add(static_cast<void*>(nullptr), [&] { ++completePaths; }, this);
        Engine::ClipPlayer* body = ambulance->animator.Get();
        ASSERT_TRUE(body);
        std::vector<std::string> clips;
        // Clip and time are noted before the board change, so the clip that is already playing at
        // rest is not counted as a start.
        const Engine::Clip* last = body->CurrentClip();
        double lastTime = body->Time();
        BoardChanged();
        // One second covers the longest case: a sideways step takes 0.68 s and two straight ones
        // 0.6 s.
        for (int frame = 0; frame < 60; ++frame) {
            world.App().Step();
            const Engine::Clip* clip = body->CurrentClip();
            // A new clip shows as a changed pointer. The same clip played again does not, but its
            // time jumps back, which is how the second "ToFront" is counted.
            if (clip && (clip != last || body->Time() < lastTime)) {
                const std::string& file = clip->Name();
                // Cuts the folder and the extension: "a/b/ToLeft.x" gives "ToLeft". Without a
                // slash rfind returns npos, and adding 1 wraps it to 0, so the name is taken from
                // its start.
                const size_t from = file.rfind('/') + 1;
                clips.push_back(file.substr(from, file.rfind('.') - from));
            }
            last = clip;
            lastTime = body->Time();
        }
        EXPECT_EQ(clips, c.clips);
        EXPECT_EQ(completePaths, c.completePaths);
        GameEvents::OnEmergencyCompletePath.Remove(static_cast<void*>(nullptr), this);
    }
}

// The light bar's lamps take turns while the ambulance drives and both glow dim while it waits.
TEST_F(EmergencyTest, TheLightBarFlashesOnlyWhileItDrives) {
    // Two free rows give two straight steps, 0.6 s of driving, so the lamps can be sampled at
    // about 0.03 s and 0.23 s while it is still under way.
    Start({"R1 R1 R1", "x  x  x", "x  x  x", "x  A  x"});
    Engine::Object& root = ambulance->GetObject();
    auto* lights = root.GetComponentInChildren<SirenLights>();
    ASSERT_TRUE(lights && lights->leftLamp && lights->rightLamp);
    auto brightness = [&](const Engine::Ref<Engine::MeshRenderer>& lamp) { return lamp->GetColor().r + lamp->GetColor().b; };
    // One frame at rest, so that the dim level is read from lamps that have been updated.
    world.App().Step();
    EXPECT_FALSE(lights->IsFlashing());
    const float dimLeft = brightness(lights->leftLamp);
    BoardChanged();
    world.App().Step(2);
    EXPECT_TRUE(lights->IsFlashing());
    EXPECT_GT(brightness(lights->leftLamp), dimLeft) << "the left lamp lights first";
    world.App().StepSeconds(0.2);
    EXPECT_NEAR(brightness(lights->leftLamp), dimLeft, 1e-5) << "then the right one, half a flash later";
    // About 0.73 s since the board change, past the 0.6 s drive.
    world.App().StepSeconds(0.5);
    ASSERT_FALSE(ambulance->isBusy);
    EXPECT_FALSE(lights->IsFlashing());
    EXPECT_NEAR(brightness(lights->leftLamp), dimLeft, 1e-5);
}

// A road car crosses the exit road on its lane, round and round, and wrecks the ambulance it
// meets there.
TEST_F(EmergencyTest, ARoadCarDrivesItsLaneAndWrecksTheAmbulanceItMeets) {
    const Json road = Json::parse(R"({"roadCars": [{"template": "Obstacles/RoadCar", "ahead": 10, "speed": 6,
                                                     "fromLeft": false, "start": 0.25}]})");
    Start({"R1 R1 R1", "x  x  x", "x  A  x"}, {}, 10, road);
    Engine::Object* car = world.App().GetScene().Find("Road Car");
    ASSERT_TRUE(car);
    const Engine::Vec3 at = car->GetTransform().Position();
    const float laneZ = Slot(1, 0)->GetObject().GetTransform().Position().z + 1.7f + 10.0f;
    EXPECT_NEAR(at.z, laneZ, 1e-3);
    world.App().StepSeconds(1.0);
    const Engine::Vec3 later = car->GetTransform().Position();
    EXPECT_NEAR(later.x - at.x, -6.0f, 0.05f) << "from the right: towards -x at its speed";
    EXPECT_NEAR(later.z, laneZ, 1e-3);
    // At speed 6 the car covers 60 units in this time, so it has gone round; x is therefore not
    // predicted, only that z stays on the lane.
    world.App().StepSeconds(10.0);
    EXPECT_NEAR(car->GetTransform().Position().z, laneZ, 1e-3) << "round and round its lane";
    EXPECT_STREQ(State(), "GamePlayState") << "far from the waiting ambulance, nothing happens";

    // The follower must be off first, or it would carry the car back to its lane in the next
    // frame.
    car->GetComponent<PathFollower>()->SetEnabled(false);
    car->GetTransform().SetPosition(ambulance->GetObject().GetTransform().Position());
    world.App().Step(2);
    EXPECT_FALSE(ambulance->canMove) << "the crash";
    world.App().StepSeconds(1.0);
    EXPECT_STREQ(State(), "LevelFailedState");
}

TEST_F(EmergencyTest, ACarInFrontHoldsTheExitDrive) {
    Start({"x  x  x", "x  A  x"});
    BoardChanged();
    // The ambulance has reached the front line and is about to drive off when the obstacle is put
    // in its way.
    world.App().Step(18);
    // A car parked 1.5 units up the exit path: the ambulance waits behind it.
    Engine::Object* blocker = world.App().GetScene().CreateObject("Blocker");
    blocker->SetLayer(Engine::Layers::NameToLayer("Car"));
    blocker->GetTransform().SetPosition(ambulance->GetObject().GetTransform().Position() + Engine::Vec3(0, 0.5f, 1.5f));
    blocker->AddComponent<Engine::BoxCollider>()->SetSize({1, 1, 0.5f});
    // Taken without a frame in between, so the exact comparison below shows that it did not move
    // at all in half a second.
    const Engine::Vec3 held = ambulance->GetObject().GetTransform().Position();
    world.App().StepSeconds(0.5);
    EXPECT_EQ(ambulance->GetObject().GetTransform().Position(), held);
    world.App().GetScene().Destroy(blocker);
    world.App().StepSeconds(0.5);
    EXPECT_GT(ambulance->GetObject().GetTransform().Position().z, held.z + 1.0f);
}

TEST_F(EmergencyTest, ASecondAreaIsCrossedInTwoSecondsAndWonAtOnceThere) {
    Start({"x  x  x", "x  A  x"}, {"x  x  x", "x  x  x"});
    BoardChanged();
    world.App().Step(18);  // the front line of the first area
    // The switch to the second area happens on reaching the front line, before the crossing is
    // driven.
    EXPECT_TRUE(Senario().isSecondArea);
    // 1.9 s and then 0.2 s enclose the 2 s crossing.
    world.App().StepSeconds(1.9);
    EXPECT_TRUE(ambulance->isBusy) << "still crossing";
    world.App().StepSeconds(0.2);
    EXPECT_FALSE(ambulance->isBusy);
    // The second area has two rows, so its back row is y = 1. The coordinates equal those of the
    // start in the first area, but the slot is another one.
    EXPECT_EQ(At(), Vec2i(1, 1)) << "the second area's back row, same column";
    EXPECT_FALSE(LevelSenario::Emergency) << "the camera lets it go on arrival";
    EXPECT_STREQ(State(), "GamePlayState") << "it waits for the next change of the board";
    BoardChanged();
    // 18 frames for the step and one more for the change of state. Winning in the second area has
    // no 1.5 s delay.
    world.App().Step(19);
    EXPECT_STREQ(State(), "LevelSuccessState");
}

TEST_F(EmergencyTest, StuckWithMovesLeftItWaitsWithNoneTheLevelFailsOnce) {
    // Blocked, but a move is left whose merge would open the lane: it waits for it.
    Start({"x  x  x", "G1 B1 B1", "x  A  x"}, {}, 1);
    Engine::Log::Capture capture;
    BoardChanged();
    world.App().Step();
    EXPECT_STREQ(State(), "GamePlayState");
    EXPECT_TRUE(capture.Entries().empty());
    Senario().SetCurrentMoveCount(0);
    // Raised twice before a frame passes, so the second search finds the ambulance stuck again
    // while the level is already failing.
    BoardChanged();
    BoardChanged();
    world.App().Step(2);
    EXPECT_STREQ(State(), "LevelFailedState");
    // The state name would look the same after two failures; the analytics events show how often
    // the failure was really reported.
    size_t fails = 0;
    for (const auto& event : world.App().GetAnalytics().Events())
        fails += event.status == Engine::ProgressionStatus::Fail ? 1 : 0;
    EXPECT_EQ(fails, 1u);
}

TEST_F(EmergencyTest, ACameraFreeSlotLetsTheCameraGo) {
    Start({"R1 R1 R1", "x  c  x", "x  A  x"});
    // The camera is bound to the ambulance through this shared reference, so an empty reference
    // means the camera is free. The fixture's own pointer still reaches the ambulance afterwards.
    EXPECT_TRUE(LevelSenario::Emergency);
    BoardChanged();
    world.App().Step(18);
    EXPECT_EQ(At(), Vec2i(1, 1));
    EXPECT_FALSE(LevelSenario::Emergency);
}

// A stand-in hazard of the given tag at a slot, its box reaching into the ambulance's way.
Engine::Object* Hazard(Engine::Scene& scene, const std::string& tag, const CarSlot& at) {
    return TestSupport::PlaceHazard(scene, tag, at.GetObject());
}

TEST_F(EmergencyTest, AnObstacleIgnoresTheWaitingAmbulanceAndWrecksADrivingOne) {
    Start({"R1 R1 R1", "x  x  x", "x  A  x"});
    Engine::Object* idleHit = Hazard(world.App().GetScene(), "Obstacle", *Slot(1, 2));
    world.App().Step(3);
    EXPECT_TRUE(ambulance->canMove) << "waiting in its slot: nothing happens";
    world.App().GetScene().Destroy(idleHit);
    // A frame for the removal to take effect before the second hazard is placed.
    world.App().Step();

    Engine::Object* obstacle = Hazard(world.App().GetScene(), "Obstacle", *Slot(1, 1));
    Engine::Log::Capture capture;
    BoardChanged();  // a straight step into the obstacle's slot
    // The hit comes during the step of 18 frames, so 30 frames leave room.
    ASSERT_TRUE(world.App().StepUntil([&] { return !ambulance->canMove; }, 30));
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Info, "ObstacleHit"));
    EXPECT_FALSE(obstacle->GetComponent<Engine::BoxCollider>()->IsEnabled());
    EXPECT_FALSE(ambulance->GetObject().GetComponent<Engine::Rigidbody>()->IsKinematic()) << "thrown at once";
    // 0.45 s and then 0.55 s after the hit enclose the failure. A road car takes longer, about 1
    // s.
    world.App().StepSeconds(0.45);
    EXPECT_STREQ(State(), "GamePlayState");
    world.App().StepSeconds(0.1);
    EXPECT_STREQ(State(), "LevelFailedState");
    EXPECT_EQ(At(), Vec2i(1, 2)) << "the step never completes";
}

TEST_F(EmergencyTest, ARoadCarAfterTheWinDoesNotTurnItIntoALoss) {
    Start({"x  x  x", "x  A  x"});
    BoardChanged();
    world.App().Step(18);                // the front line: the win comes 1.5 s later
    world.App().StepSeconds(1.6);
    EXPECT_STREQ(State(), "LevelSuccessState");
    Hazard(world.App().GetScene(), "ExtraRoadCar", *Slot(1, 0));
    // Longer than the 1 s a road car crash needs to fail the level, so a loss would have shown by
    // now.
    world.App().StepSeconds(1.2);
    EXPECT_STREQ(State(), "LevelSuccessState");
}

TEST_F(EmergencyTest, ARoadCarBeforeTheWinFailsTheLevelASecondLater) {
    Start({"x  x  x", "x  A  x"});
    BoardChanged();
    world.App().Step(18);
    Hazard(world.App().GetScene(), "ExtraRoadCar", *Slot(1, 0));
    world.App().StepSeconds(0.9);
    EXPECT_STREQ(State(), "GamePlayState");
    EXPECT_TRUE(ambulance->GetObject().GetComponent<Engine::Rigidbody>()->IsKinematic() == false);
    world.App().StepSeconds(0.2);
    EXPECT_STREQ(State(), "LevelFailedState");
    // 2.1 s since the front line in all, past the 1.5 s at which the win would have come.
    world.App().StepSeconds(1.0);
    EXPECT_STREQ(State(), "LevelFailedState") << "the win delay died with the crash";
}

TEST_F(EmergencyTest, TheImpatienceEmojiShowsAfterEightSecondsWithoutAMove) {
    Start({"R1 R1 R1", "G1 B1 G1", "x  A  x"});
    Engine::Log::Capture capture;
    // The extra 0.05 s keeps the eighth tick clear of the edge of the interval.
    world.App().StepSeconds(8.05);
    EXPECT_GE(capture.Count(Engine::LogLevel::Info), 8u);
    const auto messages = capture.Messages(Engine::LogLevel::Info);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Emergency Emoji Tick"), 8);
    // One tick a second; the first tick at 8 s of game time or later shows the emoji.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Emergency Emoji Time Hit"), 1);
}

TEST_F(EmergencyTest, WithTheCityOpenTheEmojiTicksEveryTwoSeconds) {
    Start({"R1 R1 R1", "G1 B1 G1", "x  A  x"});
    // Without this the first of the slower ticks would fall at an unknown point of the measured
    // 6.05 s, and the count of 3 could not be exact.
    world.App().StepSeconds(1.0);  // in step with the ticks
    auto* city = Quillmoor::Core::Upgrade::UpgradeBrain::Instance();
    ASSERT_TRUE(city);
    city->isUpgradeSceneActivated = true;
    Engine::Log::Capture capture;
    world.App().StepSeconds(6.05);
    const auto messages = capture.Messages(Engine::LogLevel::Info);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Emergency Emoji Tick"), 3);
}

TEST_F(EmergencyTest, APlayersMoveOfTheAmbulancePostponesTheEmoji) {
    Start({"R1 R1 R1", "G1 B1 G1", "x  A  x"});
    world.App().StepSeconds(8.05);  // the first emoji; the next is due 8 s later
    Engine::Log::Capture capture;
    world.App().StepSeconds(4.0);
    // At (2, 2) it finds G1 straight ahead and B1 on the left diagonal, and there is no column to
    // the right, so it stays and the wait can run on undisturbed.
    Senario().CheckCarAction(ambulance, {1, 0});  // sideways: 0.25 s, then it waits boxed in
    world.App().StepSeconds(0.3);
    const double moved = ambulance->lastMoveTime;
    auto hits = [&] {
        const auto messages = capture.Messages(Engine::LogLevel::Info);
        return std::count(messages.begin(), messages.end(), "Emergency Emoji Time Hit");
    };
    // Steps to exactly 7.9 s after the end of the slide, whatever the clock shows now. This is
    // well past 8 s from the first emoji, so an emoji that ignored the move would already have
    // appeared.
    world.App().StepSeconds(moved + 7.9 - world.App().GetClock().Time());
    EXPECT_EQ(hits(), 0) << "8 s from the end of the move, not from the last emoji";
    // Reaches 9.0 s after the move. With one tick a second, a tick is sure to fall between 8 s and
    // 9 s, and that one shows the emoji.
    world.App().StepSeconds(1.1);
    EXPECT_EQ(hits(), 1);
}

}  // namespace
}  // namespace GAME::Scripts
