// Patrol obstacles walking their chains of slots, on the headless clock: one step of `speed`
// per frame, a rest of one frame at each end, turning back before a parked car.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/CarBoneRotator.h"
#include "board/PatrolObstacle.h"
#include "engine/scene/Scene.h"
#include "support/StandInCars.h"
#include "support/TestSupport.h"

using namespace GAME::Scripts;

namespace {

class PatrolTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.Boot();
        auto& scene = world.App().GetScene();
        for (int i = 0; i < 4; ++i) {
            Engine::Object* object = scene.CreateObject(std::string(1, char('A' + i)));
            object->GetTransform().SetPosition({static_cast<float>(i), 0, 0});
            slots.push_back(object->AddComponent<CarSlot>());
        }
        Engine::Object* walker = scene.CreateObject("Obstacle");
        walker->SetTag("Obstacle");
        patrol = walker->AddComponent<PatrolObstacle>();
        for (CarSlot* slot : slots) patrol->targetSlots.emplace_back(slot);
    }
    // What it aims at, frame by frame: each new target once, and "rest X" for a frame it spends
    // landing on slot X (an end of the chain is picked twice: once to reach it, once to rest).
    std::vector<std::string> Timeline(int frames) {
        std::vector<std::string> timeline;
        const CarSlot* previous = nullptr;
        for (int i = 0; i < frames; ++i) {
            world.App().Step();
            const Engine::Vec3 at = patrol->GetObject().GetTransform().Position();
            bool rested = false;
            for (CarSlot* slot : slots)
                if (glm::length(slot->GetObject().GetTransform().Position() - at) < 1e-5f) {
                    timeline.push_back("rest " + slot->GetObject().GetName());
                    rested = true;
                }
            const CarSlot* target = patrol->currentTarget.Get();
            if (!rested && target && target != previous) timeline.push_back(target->GetObject().GetName());
            if (target) previous = target;
        }
        return timeline;
    }

    TestSupport::GameWorld world;
    std::vector<CarSlot*> slots;
    PatrolObstacle* patrol = nullptr;
};

TEST_F(PatrolTest, WalksTheChainBackAndForthRestingAFrameAtEachEnd) {
    // One unit between slots at 0.03 a frame: 34 frames a slot, and the end slot picked twice.
    const auto timeline = Timeline(34 * 7);
    ASSERT_GE(timeline.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(timeline.begin(), timeline.begin() + 9),
              (std::vector<std::string>{"B", "C", "D", "rest D", "C", "B", "A", "rest A", "B"}));
    // 0.03 units a frame whatever the frame's length.
    world.App().Headless().SetFrameDelta(0.1);
    const Engine::Vec3 before = patrol->GetObject().GetTransform().Position();
    world.App().Step();
    const float moved = glm::length(patrol->GetObject().GetTransform().Position() - before);
    EXPECT_TRUE(std::abs(moved - 0.03f) < 1e-4f || moved < 0.03f) << moved;
}

TEST_F(PatrolTest, TurnsBackBeforeAParkedCarAndStopsForGood) {
    // A car parked in C: after B it aims at C once, drops it and turns back.
    auto* car = world.App().GetScene().CreateObject("Parked", &slots[2]->GetObject())->AddComponent<TestSupport::StandInCar>();
    slots[2]->myCar = Engine::Ref<ICar>(car);
    // It aims at C from B, drops it the next frame (a car stands there), settles on B and walks
    // back to A.
    const auto timeline = Timeline(34 * 2);
    ASSERT_GE(timeline.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(timeline.begin(), timeline.begin() + 4),
              (std::vector<std::string>{"B", "C", "rest B", "A"}));
    EXPECT_LT(patrol->GetObject().GetTransform().Position().x, 1.5f) << "it never walked into the car";

    patrol->canMove = false;
    const Engine::Vec3 stopped = patrol->GetObject().GetTransform().Position();
    world.App().Step(10);
    EXPECT_EQ(patrol->GetObject().GetTransform().Position(), stopped);
}

TEST_F(PatrolTest, TheBoneTiltsWithTheCarAndSettlesUpright) {
    Engine::Object* car = world.App().GetScene().CreateObject("Car");
    Engine::Object* bone = world.App().GetScene().CreateObject("Bone", car);
    auto* tilt = car->AddComponent<CarBoneRotator>();
    tilt->targetBone = Engine::Ref<Engine::Object>(bone);
    car->GetTransform().SetPosition({0, 0, 0.05f});
    world.App().Step();
    // Forward motion turns it about x, the opposite way: -200 degrees per unit, 0.4 of the way.
    const Engine::Vec3 euler = Engine::QuatToEuler(bone->GetTransform().LocalRotation());
    EXPECT_GT(euler.x, 180.0f);
    world.App().Step(30);
    const Engine::Quat rest = bone->GetTransform().LocalRotation();
    EXPECT_NEAR(std::abs(rest.w), 1.0f, 1e-4f);
}

}  // namespace
