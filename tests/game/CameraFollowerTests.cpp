// The follow camera on the real game scene and its first level, on the headless clock: the
// framing at level start, the per-frame trailing, the column line, the crash, the end point,
// the camera-free slot, the entry drive's end and what carries over into the next level.
#include <gtest/gtest.h>

#include "board/GameEvents.h"
#include "board/LevelSenario.h"
#include "core/LevelBrain.h"
#include "emergency/CameraFollower.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Transform.h"
#include "support/TestSupport.h"

namespace GAME::Scripts {
namespace {

using Engine::Vec3;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_LT(glm::length(actual - expected), tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", " << expected.y
        << ", " << expected.z << ")";
}

class CameraFollowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Random::Seed(3);
        world.Boot();
        ASSERT_TRUE(Follower()) << "the game scene's camera has a follower";
        ASSERT_TRUE(LevelSenario::Emergency) << "the first level has its ambulance";
    }
    CameraFollower* Follower() { return CameraFollower::Instance(); }
    Engine::Transform& Camera() { return Follower()->GetTransform(); }
    Engine::Transform& Ambulance() { return LevelSenario::Emergency->GetTransform(); }
    CarSlot& StartSlot() { return *LevelSenario::Emergency->mySlot; }
    // Where the follow rule aims for the ambulance where it stands now.
    Vec3 Target() {
        const CameraFollower& f = *Follower();
        const Vec3 v = Ambulance().Position();
        return {(f.canFollowX ? v.x : 0.0f) + f.CurrentOffset().x, v.y + f.CurrentOffset().y,
                v.z + f.CurrentOffset().z};
    }
    void Step(int frames = 1) { world.App().Step(frames); }
    // Plays the same level again from its start, as a restart does.
    void Restart() { Quillmoor::Core::Level::LevelBrain::Instance()->LoadSameLevel(true, false); }

    TestSupport::GameWorld world;
};

TEST_F(CameraFollowerTest, ALevelStartsCloseBehindTheAmbulanceAndGlidesBackToTheDefaultOffset) {
    CameraFollower& f = *Follower();
    const Vec3 lift(0.0f, -3.0f, -2.0f);
    // The fill frames the ambulance where it is spawned: on the ground, 2 units behind its slot.
    const Vec3 slot = StartSlot().GetTransform().Position();
    ExpectNear(Camera().Position(), Vec3(slot.x, 0.0f, slot.z - 2.0f) + f.DefaultOffset() + lift, 1e-4f);
    ExpectNear(f.CurrentOffset(), f.DefaultOffset() + lift, 1e-5f);
    EXPECT_TRUE(f.canFollow);
    EXPECT_FALSE(f.CanFollowBackup()) << "the authored value is remembered";

    // Halfway the offset is still on its way; after 0.5 s it is the default.
    Step(15);
    EXPECT_GT(glm::length(f.CurrentOffset() - f.DefaultOffset()), 0.1f);
    Step(15);
    ExpectNear(f.CurrentOffset(), f.DefaultOffset(), 1e-5f);
    // The camera trails the entry drive; when the ambulance stands in its slot (1.5 s) it stops
    // following, a hair behind the ambulance plus the default offset.
    Step(60);
    ExpectNear(Camera().Position(), Target(), 0.05f);
    ExpectNear(Target(), Vec3(f.DefaultOffset().x, slot.y + f.DefaultOffset().y, slot.z + f.DefaultOffset().z), 1e-4f);
}

// 22 % of the remaining way each frame, whatever the frame's length.
TEST_F(CameraFollowerTest, EachFrameClosesTheSameShareOfTheWay) {
    for (double delta : {1.0 / 60.0, 1.0 / 20.0}) {
        SCOPED_TRACE(delta);
        world.App().Headless().SetFrameDelta(delta);
        Ambulance().SetPosition(Ambulance().Position() + Vec3(0, 0, 6));
        const Vec3 before = Camera().Position();
        Step();
        // The offset fade has already stepped this frame when the camera moves.
        const Vec3 target = Target();
        ExpectNear(Camera().Position(), before + (target - before) * 0.22f, 1e-4f);
    }
}

TEST_F(CameraFollowerTest, TheColumnLineHoldsTheCameraXUnlessItFollowsTheAmbulancesX) {
    struct Case {
        bool canFollowX;
        float ambulanceX;
    };
    world.App().StepSeconds(1.6);  // the entry drive is over: the ambulance stays where it is put
    for (const Case c : {Case{false, -3.6f}, Case{false, 3.6f}, Case{true, -3.6f}, Case{true, 3.6f}}) {
        Follower()->EnableFollow();
        SCOPED_TRACE(::testing::Message() << "canFollowX " << c.canFollowX << ", ambulance at x " << c.ambulanceX);
        Follower()->canFollowX = c.canFollowX;
        const Vec3 v = Ambulance().Position();
        Ambulance().SetPosition({c.ambulanceX, v.y, v.z});
        Step(120);
        const float expected = (c.canFollowX ? c.ambulanceX : 0.0f) + Follower()->DefaultOffset().x;
        EXPECT_NEAR(Camera().Position().x, expected, 1e-3f);
    }
}

TEST_F(CameraFollowerTest, ACrashFreezesTheCameraUntilSomethingSwitchesFollowingOnAgain) {
    Step(40);
    Ambulance().SetPosition(Ambulance().Position() + Vec3(0, 0, 3));
    Step(2);
    GameEvents::OnCarHitObstacle.Raise();
    const Vec3 frozen = Camera().Position();
    Ambulance().SetPosition(Ambulance().Position() + Vec3(2, 0, 5));
    Step(60);
    EXPECT_EQ(Camera().Position(), frozen);
    EXPECT_FALSE(Follower()->canFollow);

    // The crossing into a second area switches it on again, remembering the crash.
    GameEvents::OnPrepareSecondPart.Raise();
    EXPECT_TRUE(Follower()->canFollow);
    EXPECT_FALSE(Follower()->CanFollowBackup());
    Step();
    EXPECT_NE(Camera().Position(), frozen);
}

TEST_F(CameraFollowerTest, AtTheEndPointTheCameraSlidesItsZToTheFrontLineInOneSecond) {
    Step(90);
    const Vec3 start = Camera().Position();
    const float frontZ = LevelSenario::Instance()->firstArea->SlotAt({0, 0})->GetTransform().Position().z;
    ASSERT_GT(frontZ - start.z, 1.0f);
    GameEvents::OnEmergencyReachedEndpoint.Raise();
    EXPECT_FALSE(Follower()->canFollow);
    // The ambulance driving on no longer pulls the camera along.
    Ambulance().SetPosition(Ambulance().Position() + Vec3(1, 0, 8));
    Step(30);
    const Vec3 halfway = Camera().Position();
    EXPECT_NEAR(halfway.z, (start.z + frontZ) * 0.5f, 1e-3f) << "ease in-out sine is half way at half time";
    Step(29);
    EXPECT_LT(Camera().Position().z, frontZ);
    Step();
    EXPECT_NEAR(Camera().Position().z, frontZ, 1e-4f);
    EXPECT_EQ(Camera().Position().x, start.x);
    EXPECT_EQ(Camera().Position().y, start.y);
    Step(30);
    EXPECT_NEAR(Camera().Position().z, frontZ, 1e-4f);
}

TEST_F(CameraFollowerTest, OnceTheAmbulanceIsClearedTheCameraStaysThoughFollowingIsOn) {
    Step(20);
    // What the drive does on a camera-free slot.
    Engine::Transform& ambulance = Ambulance();
    LevelSenario::Emergency = nullptr;
    const Vec3 still = Camera().Position();
    ambulance.SetPosition(ambulance.Position() + Vec3(0, 0, 6));
    Step(30);
    EXPECT_TRUE(Follower()->canFollow);
    EXPECT_EQ(Camera().Position(), still);
}

// canFollow as authored decides whether the camera follows after the entry drive.
TEST_F(CameraFollowerTest, TheEntryDrivesEndRestoresTheFollowingRememberedAtTheLevelStart) {
    for (bool authored : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "canFollow authored " << authored);
        Follower()->canFollow = authored;
        Restart();
        ASSERT_TRUE(LevelSenario::Emergency);
        EXPECT_TRUE(Follower()->canFollow) << "following during the entry drive";
        Step(40);
        Engine::Log::Capture capture;
        Follower()->OnAmbulanceReachedStartLine();
        EXPECT_TRUE(capture.Contains(Engine::LogLevel::Info, "OnAmbulanceStartLine"));
        EXPECT_EQ(Follower()->canFollow, authored);
        const Vec3 before = Camera().Position();
        Ambulance().SetPosition(Ambulance().Position() + Vec3(0, 0, 4));
        Step(10);
        EXPECT_EQ(Camera().Position() != before, authored);
    }
}

// The camera outlives the levels: a crash leaves following off, so the next level follows
// only during its entry drive.
TEST_F(CameraFollowerTest, AfterACrashTheNextLevelFollowsOnlyDuringItsEntryDrive) {
    Follower()->OnAmbulanceReachedStartLine();
    Follower()->canFollow = true;  // a level with following on...
    GameEvents::OnCarHitObstacle.Raise();  // ...that ends in a crash
    Restart();
    EXPECT_TRUE(Follower()->canFollow);
    EXPECT_FALSE(Follower()->CanFollowBackup());
    Follower()->OnAmbulanceReachedStartLine();
    EXPECT_FALSE(Follower()->canFollow);
}

}  // namespace
}  // namespace GAME::Scripts
