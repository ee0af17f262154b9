#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Ref.h"
#include "unit/PhysicsFixture.h"

namespace Engine {
namespace {

using Journal = std::vector<std::string>;

// Writes "<own object>><other object>" for each trigger enter; may throw, or act once.
class Toucher : public Component {
public:
    explicit Toucher(Journal& journal) : journal(journal) {}
    void OnTriggerEnter(Object& other) override {
        journal.push_back(GetObject().GetName() + ">" + other.GetName());
        if (throws) throw std::runtime_error("dented");
        if (action) std::exchange(action, nullptr)(other);
    }
    bool throws = false;
    std::function<void(Object&)> action;

private:
    Journal& journal;
};

class TriggerTest : public PhysicsTest {
public:
    // One fixed step with the car at each x, as a tween would carry it (while the car lasts).
    void DriveCar(Ref<Object> car, std::initializer_list<float> xs) {
        for (float x : xs) {
            if (car) car->GetTransform().SetPosition({x, 0, 0});
            StepFixed();
        }
    }
    // The two sides of a pair are called in no set order.
    Journal Sorted() const {
        Journal sorted = journal;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    Journal journal;
};

TEST_F(TriggerTest, PairsNeedATriggerAndABody) {
    struct Case {
        const char* name;
        BodyKind carBody;
        bool carTrigger;
        BodyKind obstacleBody;
        bool obstacleTrigger;
        int entersEach;
    };
    const Case cases[] = {
        {"kinematic car into a trigger", BodyKind::Kinematic, false, BodyKind::None, true, 1},
        {"car's trigger into a solid obstacle", BodyKind::Kinematic, true, BodyKind::None, false, 1},
        {"both triggers, body on the obstacle", BodyKind::None, true, BodyKind::Kinematic, true, 1},
        {"no body on either side", BodyKind::None, true, BodyKind::None, true, 0},
        {"no trigger on either side", BodyKind::Kinematic, false, BodyKind::Kinematic, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.Clear();
        journal.clear();
        BoxCollider* car = Box("Car", {-3, 0, 0}, Vec3(1.0f), c.carBody, c.carTrigger);
        Box("Obstacle", {0, 0, 0}, Vec3(1.0f), c.obstacleBody, c.obstacleTrigger)
            ->GetObject()
            .AddComponent<Toucher>(journal);
        car->GetObject().AddComponent<Toucher>(journal);
        DriveCar(&car->GetObject(), {-3, -2, -1, -0.5f, 0, 0.5f, 1, 2, 3});
        Journal expected;
        if (c.entersEach) expected = {"Car>Obstacle", "Obstacle>Car"};
        EXPECT_EQ(Sorted(), expected);
    }
}

TEST_F(TriggerTest, EnterFiresOncePerContactStart) {
    BoxCollider* car = Box("Car", {-3, 0, 0}, Vec3(1.0f), BodyKind::Kinematic);
    Box("Obstacle", {0, 0, 0}, Vec3(1.0f), BodyKind::None, true);
    car->GetObject().AddComponent<Toucher>(journal);
    app.Step();

    DriveCar(&car->GetObject(), {-0.5f, 0, 0, 0.2f, 0, -0.5f});
    EXPECT_EQ(journal, Journal{"Car>Obstacle"});  // staying inside fires no more
    DriveCar(&car->GetObject(), {-1.0f, -1.5f});  // touching faces, then apart: no contact
    EXPECT_EQ(journal.size(), 1u);
    DriveCar(&car->GetObject(), {-0.9f, -0.9f});
    EXPECT_EQ(journal, (Journal{"Car>Obstacle", "Car>Obstacle"}));
}

TEST_F(TriggerTest, SwitchedOffCollidersMakeNoContactAndDropTheirPairs) {
    BoxCollider* car = Box("Car", {-3, 0, 0}, Vec3(1.0f), BodyKind::Kinematic);
    BoxCollider* obstacle = Box("Obstacle", {0, 0, 0}, Vec3(1.0f), BodyKind::None, true);
    car->GetObject().AddComponent<Toucher>(journal);
    car->SetEnabled(false);
    DriveCar(&car->GetObject(), {-3, 0, 0});
    EXPECT_TRUE(journal.empty());

    // Enabled while inside: that is a contact start.
    car->SetEnabled(true);
    app.Step(2);
    EXPECT_EQ(journal.size(), 1u);

    // An inactive object leaves the contact; back inside, it starts again.
    obstacle->GetObject().SetActive(false);
    app.Step(2);
    EXPECT_EQ(journal.size(), 1u);
    obstacle->GetObject().SetActive(true);
    app.Step(2);
    EXPECT_EQ(journal.size(), 2u);
    EXPECT_EQ(app.GetPhysics().ContactCount(), 1u);
}

TEST_F(TriggerTest, ABodyHearsOfItsChildCollidersContacts) {
    Object* car = Place("Car", {-3, 0, 0}, Vec3(0.0f), BodyKind::Kinematic);
    Object* nose = scene.CreateObject("Nose", car);
    nose->GetTransform().SetLocalPosition({0, 0, 1});
    nose->AddComponent<BoxCollider>()->SetTrigger(true);
    car->AddComponent<Toucher>(journal);
    nose->AddComponent<Toucher>(journal);
    Box("Obstacle", {0, 0, 1}, Vec3(1.0f))->GetObject().AddComponent<Toucher>(journal);
    DriveCar(car, {-3, 0});
    EXPECT_EQ(Sorted(), (Journal{"Car>Obstacle", "Nose>Obstacle", "Obstacle>Nose"}));
}

// The world keeps its x order of the boxes from one step to the next; a car that drives past a
// whole row turns that order round, and a box swapped for another keeps the count the same.
TEST_F(TriggerTest, ACarDrivingAlongARowMeetsEachBoxInTurn) {
    BoxCollider* car = Box("Car", {9, 0, 0}, Vec3(1.0f), BodyKind::Kinematic);
    car->GetObject().AddComponent<Toucher>(journal);
    Object* second = nullptr;
    for (int i = 0; i < 4; ++i) {
        BoxCollider* post = Box("Post" + std::to_string(i), {2.0f * static_cast<float>(i), 0, 0}, Vec3(1.0f),
                                BodyKind::None, true);
        if (i == 1) second = &post->GetObject();
    }
    DriveCar(&car->GetObject(), {9, 6, 5, 4, 3});
    // Between steps, Post1 makes way for a new box a little further along.
    scene.DestroyImmediate(second);
    Box("Stand-in", {1.2f, 0, 0}, Vec3(1.0f), BodyKind::None, true);
    DriveCar(&car->GetObject(), {2, 1, 0, -1, -3});
    EXPECT_EQ(journal, (Journal{"Car>Post3", "Car>Post2", "Car>Stand-in", "Car>Post0"}));
}

TEST_F(TriggerTest, RotatedCarsMeetOnlyWhereTheirBoxesDo) {
    // A long car turned 90 degrees lies across z; the same car along x would reach the obstacle.
    BoxCollider* car = Box("Car", {-1.2f, 0, 0}, {2, 1, 0.5f}, BodyKind::Kinematic, false, {0, 90, 0});
    Box("Obstacle", {0, 0, 0}, Vec3(1.0f), BodyKind::None, true)->GetObject().AddComponent<Toucher>(journal);
    app.Step(3);
    EXPECT_TRUE(journal.empty());
    car->GetTransform().SetEulerAngles({0, 0, 0});
    app.Step();
    EXPECT_EQ(journal, Journal{"Obstacle>Car"});
}

TEST_F(TriggerTest, AThrowingHookIsLoggedAndEveryoneElseIsStillCalled) {
    BoxCollider* car = Box("Car", {-3, 0, 0}, Vec3(1.0f), BodyKind::Kinematic);
    car->GetObject().AddComponent<Toucher>(journal)->throws = true;
    car->GetObject().AddComponent<Toucher>(journal);
    Box("Obstacle", {0, 0, 0}, Vec3(1.0f), BodyKind::None, true)->GetObject().AddComponent<Toucher>(journal);
    Log::Capture capture;
    DriveCar(&car->GetObject(), {-3, 0});
    EXPECT_EQ(Sorted(), (Journal{"Car>Obstacle", "Car>Obstacle", "Obstacle>Car"}));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "OnTriggerEnter of Toucher on 'Car' failed: dented"));
}

TEST_F(TriggerTest, DestroyingObjectsFromTheHookIsSafe) {
    struct Case {
        const char* name;
        bool immediate;
        bool destroySelf;
    };
    const Case cases[] = {
        {"destroy the other", false, false},
        {"destroy the other at once", true, false},
        {"destroy itself", false, true},
        {"destroy itself at once", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.Clear();
        journal.clear();
        // Two obstacles start their contacts in the same step; the first hook's destroy must not
        // break the dispatch of the second pair.
        BoxCollider* car = Box("Car", {-3, 0, 0}, {1, 1, 3}, BodyKind::Kinematic);
        Box("A", {0, 0, -1}, Vec3(1.0f), BodyKind::None, true)->GetObject().AddComponent<Toucher>(journal);
        Box("B", {0, 0, 1}, Vec3(1.0f), BodyKind::None, true)->GetObject().AddComponent<Toucher>(journal);
        Toucher* hook = car->GetObject().AddComponent<Toucher>(journal);
        std::string victim;
        size_t heardBefore = 0;
        hook->action = [&, c, car](Object& other) {
            Object* target = c.destroySelf ? &car->GetObject() : &other;
            victim = target->GetName();
            heardBefore = journal.size();
            if (c.immediate) scene.DestroyImmediate(target);
            else scene.Destroy(target);
        };
        DriveCar(&car->GetObject(), {-3, 0, 0, 0});
        ASSERT_FALSE(victim.empty());
        // From the destroy on, the destroyed object neither hears nor is heard of.
        for (size_t i = heardBefore; i < journal.size(); ++i) EXPECT_EQ(journal[i].find(victim), std::string::npos) << journal[i];
        // The other obstacle's pair still goes through, both ways.
        if (!c.destroySelf) {
            const std::string survivor = victim == "A" ? "B" : "A";
            EXPECT_EQ(std::count(journal.begin(), journal.end(), survivor + ">Car"), 1);
            EXPECT_EQ(std::count(journal.begin(), journal.end(), "Car>" + survivor), 1);
        }
        app.Step(3);
    }
}

TEST_F(TriggerTest, ADynamicBodyFallingThroughATriggerFiresOnce) {
    Ball("Rock", {0, 3, 0}, 0.25f, BodyKind::Dynamic);
    Box("Zone", {0, 0, 0}, {4, 0.5f, 4}, BodyKind::None, true)->GetObject().AddComponent<Toucher>(journal);
    app.StepSeconds(2.0);
    EXPECT_EQ(journal, Journal{"Zone>Rock"});
    EXPECT_LT(scene.Find("Rock")->GetTransform().Position().y, -5.0f);  // triggers do not stop it
}

}  // namespace
}  // namespace Engine
