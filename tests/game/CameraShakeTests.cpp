// The crash shake of the puzzle camera on the real game scene, on the headless clock: it jolts
// the camera for 0.4 s and leaves it exactly where the follower put it, whether the camera is
// frozen by the crash or following the ambulance.
#include <gtest/gtest.h>

#include <vector>

#include "board/GameEvents.h"
#include "board/LevelSenario.h"
#include "emergency/CameraFollower.h"
#include "emergency/CameraShake.h"
#include "engine/core/Random.h"
#include "engine/scene/Transform.h"
#include "support/TestSupport.h"

namespace GAME::Scripts {
namespace {

using Engine::Vec3;

// Frames of 1/60 s until `seconds` of game time have passed.
int FramesFor(double seconds) { return static_cast<int>(std::ceil(seconds * 60.0 - 1e-6)); }

class CameraShakeTest : public ::testing::Test {
protected:
    void Boot(TestSupport::GameWorld& world) {
        Engine::Random::Seed(3);
        world.Boot();
        ASSERT_TRUE(CameraFollower::Instance());
        ASSERT_TRUE(Shake()) << "the game scene's camera shakes";
        // Part way through the entry drive: the camera trails the moving ambulance.
        world.App().Step(40);
        ASSERT_TRUE(CameraFollower::Instance()->canFollow);
    }
    CameraShake* Shake() { return CameraFollower::Instance()->GetObject().GetComponent<CameraShake>(); }
    Vec3 Camera() { return CameraFollower::Instance()->GetTransform().Position(); }
    // The camera's place after each of the next `frames` frames.
    std::vector<Vec3> Track(TestSupport::GameWorld& world, int frames) {
        std::vector<Vec3> track;
        for (int i = 0; i < frames; ++i) {
            world.App().Step();
            track.push_back(Camera());
        }
        return track;
    }
};

TEST_F(CameraShakeTest, ACrashJoltsTheFrozenCameraAndLeavesItExactlyWhereItStood) {
    TestSupport::GameWorld world;
    Boot(world);
    GameEvents::OnCarHitObstacle.Raise();
    const Vec3 frozen = Camera();
    const float amplitude = Shake()->amplitude;
    const std::vector<Vec3> track = Track(world, FramesFor(Shake()->duration));
    float widest = 0.0f;
    for (const Vec3& at : track) {
        widest = std::max(widest, glm::length(at - frozen));
        EXPECT_LE(glm::length(at - frozen), amplitude + 1e-4f);
    }
    EXPECT_GT(widest, amplitude / 2) << "the jolt shows";
    // The last shaken frame's place is undone at the next frame's start.
    world.App().Step();
    EXPECT_FALSE(Shake()->IsShaking());
    EXPECT_EQ(Camera(), frozen);
    world.App().Step(30);
    EXPECT_EQ(Camera(), frozen);
}

// The same level played twice from the same seed, the second time with a shake: the follower
// never sees it, so once it is over the camera runs on exactly the first path.
TEST_F(CameraShakeTest, AShakeWhileFollowingLeavesTheFollowersPathUntouched) {
    const int shaking = FramesFor(0.4);
    std::vector<Vec3> plain, shaken;
    {
        TestSupport::GameWorld world;
        Boot(world);
        plain = Track(world, shaking + 12);
    }
    {
        TestSupport::GameWorld world;
        Boot(world);
        Shake()->Shake();
        shaken = Track(world, shaking + 12);
    }
    ASSERT_NE(plain.front(), plain.back()) << "the camera is on the move";
    for (int i = 0; i < shaking - 1; ++i) EXPECT_NE(shaken[size_t(i)], plain[size_t(i)]) << "frame " << i;
    for (size_t i = size_t(shaking); i < plain.size(); ++i) EXPECT_EQ(shaken[i], plain[i]) << "frame " << i;
}

}  // namespace
}  // namespace GAME::Scripts
