/*
 * Runs rigid bodies through fixed physics steps and compares their motion with hand-computed
 * values where these exist, and with limits where contacts make the exact path hard to predict.
 * Most tests place boxes or balls through the shared fixture, push them, step the simulation and
 * read position, velocity and rotation back. Tests that loop over cases clear the scene first, so
 * no body of one case can touch the next. Impulses and velocity changes show at once, while plain
 * forces take a step to act, so the checks depend on when stepping happens.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/assets/DataError.h"
#include "engine/assets/Templates.h"
#include "engine/time/Clock.h"
#include "unit/PhysicsFixture.h"

namespace Engine {
namespace {

class BodyTest : public PhysicsTest {
public:
    // Finds the body on the collider's own object. It serves kinematic bodies too, despite the
    // name.
    Rigidbody* Dynamic(Collider* collider) { return collider->GetObject().GetComponent<Rigidbody>(); }
    // The lowest point of a box collider.
    static float Bottom(const BoxCollider& box) {
        // Takes the box as turned in the world and tries its eight corners, so the result holds
        // for a tilted box as well.
        const Obb shape = box.GetWorldShape().box;
        float lowest = shape.Corner(0).y;
        for (int i = 1; i < 8; ++i) lowest = std::min(lowest, shape.Corner(i).y);
        return lowest;
    }
    // A ground box whose top is at y = 0.
    BoxCollider* Ground(const Vec3& size = {20, 1, 20}) { return Box("Ground", {0, -size.y * 0.5f, 0}, size); }
};

TEST_F(BodyTest, GravityFollowsTheIntegratorStepByStep) {
    for (int frames : {1, 2, 7, 60, 300}) {
        SCOPED_TRACE(frames);
        scene.Clear();
        // The clock runs on from case to case, so the steps of this case are counted from here.
        const double startTime = app.GetClock().FixedTime();
        Rigidbody* body = Dynamic(Box("Falling", {1, 100, 2}, Vec3(1.0f), BodyKind::Dynamic));
        app.Step(frames);
        // Frames and fixed steps need not match, so the steps are derived from the clock. Adding
        // 0.5 rounds to the nearest: a quotient of 2.9999 would otherwise be cut to 2.
        const int steps = static_cast<int>((app.GetClock().FixedTime() - startTime) / Clock::FIXED_DELTA + 0.5);
        // Semi-implicit Euler: the velocity first, then the position with the new velocity.
        const float dt = static_cast<float>(Clock::FIXED_DELTA);
        float velocity = 0.0f, height = 100.0f;
        for (int i = 0; i < steps; ++i) {
            // Swapping this line with the next would give another path. With a step of 0.02 the
            // first pass gives a velocity of -0.1962 and a height of 100 - 0.003924.
            velocity += -9.81f * dt;
            height += velocity * dt;
        }
        EXPECT_FLOAT_EQ(body->GetTransform().Position().y, height);
        EXPECT_FLOAT_EQ(body->Velocity().y, velocity);
        EXPECT_EQ(body->GetTransform().Position().x, 1.0f);
        EXPECT_EQ(body->GetTransform().Position().z, 2.0f);
    }
}

TEST_F(BodyTest, KinematicAndWeightlessBodiesStayPut) {
    Rigidbody* kinematic = Dynamic(Box("Kinematic", {0, 5, 0}, Vec3(1.0f), BodyKind::Kinematic));
    Rigidbody* weightless = Dynamic(Box("Weightless", {3, 5, 0}, Vec3(1.0f), BodyKind::Dynamic));
    weightless->SetUseGravity(false);
    // Neither this push nor the blast may have an effect, now or later: the test releases the body
    // further down and it must start from rest.
    kinematic->AddForce({0, 100, 0}, ForceMode::Impulse);
    kinematic->AddExplosionForce(100, {0, 4, 0}, 5);
    app.Step(30);
    EXPECT_EQ(kinematic->GetTransform().Position(), Vec3(0, 5, 0));
    EXPECT_EQ(kinematic->Velocity(), Vec3(0.0f));
    EXPECT_EQ(weightless->GetTransform().Position(), Vec3(3, 5, 0));

    // Released, a kinematic body starts at rest and falls; caught again, it stops where it is.
    kinematic->SetKinematic(false);
    StepFixed(10);
    // A stored upward impulse would have it rise instead, so being lower also proves that the
    // earlier pushes were dropped.
    EXPECT_LT(kinematic->GetTransform().Position().y, 5.0f);
    kinematic->SetKinematic(true);
    // Read straight after the switch: the speed gained in the fall must not carry the body one
    // step further.
    const Vec3 caught = kinematic->GetTransform().Position();
    app.Step(10);
    EXPECT_EQ(kinematic->GetTransform().Position(), caught);
    EXPECT_EQ(kinematic->Velocity(), Vec3(0.0f));
}

TEST_F(BodyTest, ConstraintsFreezeTheirAxes) {
    using C = RigidbodyConstraints;
    struct Case {
        const char* name;
        RigidbodyConstraints constraints;
        bool gravity;
        std::function<void(Rigidbody&)> push;
        // Axes marked 0 are checked too, and must not have moved at all.
        Vec3 movedAxes;  // 1 where the position must change
        bool turns;
    };
    // The rows mix pushes along free and frozen axes. The blast is set off centre so that it turns
    // a body whose position is frozen, and the last row uses a torque and an off-centre push that
    // would both turn a free body.
    const Case cases[] = {
        {"no constraints", C::None, true, [](Rigidbody& b) { b.AddForce({1, 0, 1}, ForceMode::VelocityChange); },
         {1, 1, 1}, false},
        {"freeze y against gravity", C::FreezePositionY, true,
         [](Rigidbody& b) { b.AddForce({1, 1, 0}, ForceMode::VelocityChange); }, {1, 0, 0}, false},
        {"freeze x and z", C::FreezePositionX | C::FreezePositionZ, false,
         [](Rigidbody& b) { b.AddForce({2, 2, 2}, ForceMode::Impulse); }, {0, 1, 0}, false},
        {"freeze every position", C::FreezePosition, true,
         [](Rigidbody& b) { b.AddExplosionForce(50, b.GetTransform().Position() + Vec3(0.3f, -1, 0.2f), 4); },
         {0, 0, 0}, true},
        {"freeze rotation", C::FreezeRotation, false,
         [](Rigidbody& b) {
             b.AddTorque({3, 2, 1}, ForceMode::Impulse);
             b.AddForceAtPosition({0, 0, 5}, b.GetTransform().Position() + Vec3(0.5f, 0.5f, 0), ForceMode::Impulse);
         },
         {0, 0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.Clear();
        Rigidbody* body = Dynamic(Box("Body", {0, 10, 0}, Vec3(1.0f), BodyKind::Dynamic));
        body->SetConstraints(c.constraints);
        body->SetUseGravity(c.gravity);
        c.push(*body);
        StepFixed(20);
        const Vec3 moved = glm::abs(body->GetTransform().Position() - Vec3(0, 10, 0));
        for (int axis = 0; axis < 3; ++axis) {
            if (c.movedAxes[axis] > 0.0f) EXPECT_GT(moved[axis], 0.01f) << "axis " << axis;
            else EXPECT_EQ(moved[axis], 0.0f) << "axis " << axis;
        }
        const float turn = glm::angle(body->GetTransform().Rotation());
        if (c.turns) EXPECT_GT(turn, 0.01f);
        else EXPECT_EQ(turn, 0.0f);
    }

    // Frozen about x and z, a body spins about y alone and stays upright.
    scene.Clear();
    Rigidbody* top = Dynamic(Box("Top", {0, 0, 0}, Vec3(1.0f), BodyKind::Dynamic));
    top->SetUseGravity(false);
    top->SetConstraints(C::FreezeRotationX | C::FreezeRotationZ);
    top->AddTorque({1, 2, 3}, ForceMode::VelocityChange);
    // Checked before any step: the change applies at once, and the frozen axes are taken out of
    // {1, 2, 3} right then.
    EXPECT_EQ(top->AngularVelocity(), Vec3(0, 2, 0));
    StepFixed(20);
    EXPECT_NEAR(glm::length(top->GetTransform().Up() - Vec3(0, 1, 0)), 0.0f, 1e-5f);
    // 20 steps of 0.02 at 2 radians per second make about 0.8 radians, so 0.5 leaves some room.
    EXPECT_GT(glm::angle(top->GetTransform().Rotation()), 0.5f);
}

TEST_F(BodyTest, ExplosionsPushAwayWithFalloff) {
    // Balls of radius 0.5 whose nearest points are 0.5, 1.5, 2.5 and 3.5 from the blast.
    struct Case {
        Vec3 position;
        float falloff;
    };
    // The push fades in a straight line with the distance to the nearest point, over a radius of
    // 3. The last ball's nearest point is 3.5 away, out of reach, so it gets nothing.
    const Case cases[] = {{{1, 0, 0}, 1 - 0.5f / 3}, {{0, 0, -2}, 1 - 1.5f / 3}, {{0, 3, 0}, 1 - 2.5f / 3},
                          {{4, 0, 0}, 0}};
    for (const Case& c : cases) {
        // Folds the position into one number to tell the cases apart: 1, -200, 30 and 4.
        SCOPED_TRACE(c.position.x + c.position.y * 10 + c.position.z * 100);
        scene.Clear();
        Rigidbody* body = Dynamic(Ball("Ball", c.position, 0.5f, BodyKind::Dynamic));
        body->SetMass(2.0f);
        body->SetUseGravity(false);
        body->AddExplosionForce(10.0f, {0, 0, 0}, 3.0f, 0.0f, ForceMode::Impulse);
        // An impulse is divided by the mass. The first ball gets 10 * 0.833 / 2, about 4.17,
        // straight away from the blast.
        const Vec3 expected = glm::normalize(c.position) * (10.0f * c.falloff / 2.0f);
        EXPECT_NEAR(glm::length(body->Velocity() - expected), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::length(body->AngularVelocity()), 0.0f, 1e-5f);  // pushed through its centre
    }

    // Off its centre line a box also spins; as a force, the push acts over one step.
    scene.Clear();
    // The nearest point is {1, 0, 0}: the box starts at x = 1 and spans z from -0.2 to 0.8. That
    // is 0.3 short of its centre line in z, which gives the push its lever.
    Rigidbody* box = Dynamic(Box("Box", {1.5f, 0, 0.3f}, Vec3(1.0f), BodyKind::Dynamic));
    box->SetUseGravity(false);
    box->AddExplosionForce(10.0f, {0, 0, 0}, 4.0f);
    // No mode is given, so this is a force, and nothing may change until a step has run.
    EXPECT_EQ(box->Velocity(), Vec3(0.0f));
    StepFixed();
    // Distance 1 in a radius of 4 leaves 0.75 of the strength: 7.5 over one step of 0.02 gives
    // 0.15.
    EXPECT_NEAR(box->Velocity().x, 10.0f * (1 - 1.0f / 4) * 0.02f, 1e-5f);
    EXPECT_LT(box->AngularVelocity().y, -0.01f);  // the near face is pushed: it turns about -y
    EXPECT_NEAR(box->AngularVelocity().x, 0.0f, 1e-6f);

    // The upwards modifier lifts what it throws, with the same strength.
    scene.Clear();
    Rigidbody* lifted = Dynamic(Ball("Lifted", {2, 0, 0}, 0.5f, BodyKind::Dynamic));
    // Gravity is still on for this ball, but no step follows, so the velocity holds the blast
    // alone.
    lifted->AddExplosionForce(10.0f, {0, 0, 0}, 3.0f, 1.0f, ForceMode::VelocityChange);
    EXPECT_GT(lifted->Velocity().y, 0.5f * lifted->Velocity().x);
    // The nearest point is 1.5 away in a radius of 3, half the strength. Tilting the push upwards
    // must turn it, not lengthen it.
    EXPECT_NEAR(glm::length(lifted->Velocity()), 10.0f * 0.5f, 1e-5f);
}

TEST_F(BodyTest, ThrownBoxesLandOnTheGroundAndComeToRest) {
    struct Case {
        const char* name;
        Vec3 position, euler, velocity, spin;
    };
    const Case cases[] = {
        {"dropped flat", {0, 2, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"dropped tilted", {0, 2, 0}, {30, 20, 10}, {0, 0, 0}, {0, 0, 0}},
        {"tossed tumbling", {0, 1, 0}, {0, 0, 0}, {2, 3, 0}, {3, 1, 5}},
        {"thrown hard", {-3, 1, 2}, {10, 0, 0}, {4, 8, -3}, {10, 0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.Clear();
        // Built anew for each case, since clearing the scene removes it too.
        Ground();
        BoxCollider* car = Box("Car", c.position, {1, 0.6f, 2}, BodyKind::Dynamic, false, c.euler);
        Rigidbody* body = Dynamic(car);
        body->SetVelocity(c.velocity);
        body->SetAngularVelocity(c.spin);
        float lowest = Bottom(*car);
        for (int step = 0; step < 300; ++step) {
            StepFixed();
            // Looked at after each step: a box that sinks in and is pushed out again would look
            // fine at the end.
            lowest = std::min(lowest, Bottom(*car));
        }
        EXPECT_GT(lowest, -0.1f);  // never far into the ground
        EXPECT_NEAR(Bottom(*car), 0.0f, 0.02f);
        // Being slow is not enough: the body must have been put to sleep within the 300 steps.
        EXPECT_TRUE(body->IsSleeping());
        EXPECT_LT(glm::length(body->Velocity()), 0.05f);
        // The ground is 20 wide, so its edges are at 10 on either side.
        EXPECT_LT(std::abs(car->GetTransform().Position().x), 10.0f);  // still on the ground
        EXPECT_LT(std::abs(car->GetTransform().Position().z), 10.0f);
        // Resting on one of its faces: one of its axes is upright.
        const Quat rotation = car->GetTransform().Rotation();
        // Turns each of the body's axes into the world and keeps the largest vertical part. The
        // sign is dropped, so lying upside down counts as well.
        float upright = 0.0f;
        for (const Vec3& axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)})
            upright = std::max(upright, std::abs((rotation * axis).y));
        EXPECT_GT(upright, 0.999f);
    }
}

TEST_F(BodyTest, ACarThrownOffTheBoardTumblesAndFalls) {
    Ground({4, 1, 4});
    // Half its height of 0.6 puts the underside right on the ground, whose edges are at 2 in x and
    // z.
    BoxCollider* car = Box("Car", {1, 0.3f, 0}, {1, 0.6f, 2}, BodyKind::Kinematic);
    Rigidbody* body = Dynamic(car);
    app.Step(10);
    EXPECT_EQ(car->GetTransform().Position(), Vec3(1, 0.3f, 0));

    // Must come before the blast, as a kinematic body ignores explosions.
    body->SetKinematic(false);
    body->AddExplosionForce(12.0f, {0.2f, 0, 0.4f}, 3.0f, 0.5f, ForceMode::Impulse);
    StepFixed(150);
    EXPECT_LT(car->GetTransform().Position().y, -5.0f);
    // Past the edge at x = 2. With the height below -5, this shows it went over the side and not
    // through the ground.
    EXPECT_GT(car->GetTransform().Position().x, 2.0f);
    EXPECT_GT(glm::angle(car->GetTransform().Rotation()), 0.3f);
}

TEST_F(BodyTest, MovingBodiesPushEachOther) {
    Rigidbody* striker = Dynamic(Ball("Striker", {-2, 0, 0}, 0.5f, BodyKind::Dynamic));
    Rigidbody* target = Dynamic(Ball("Target", {0, 0, 0}, 0.5f, BodyKind::Dynamic));
    striker->SetUseGravity(false);
    target->SetUseGravity(false);
    striker->SetVelocity({3, 0, 0});
    // The balls start with a gap of 1 and close at 3 per second, so they meet after about 17 of
    // the 50 steps.
    StepFixed(50);
    // Equal masses: the momentum is kept, the striker ends slower than what it struck.
    EXPECT_NEAR(striker->Velocity().x + target->Velocity().x, 3.0f, 1e-4f);
    EXPECT_LT(striker->Velocity().x, target->Velocity().x);
    EXPECT_GT(target->Velocity().x, 1.0f);
    // Two radii of 0.5 keep the centres at least 1 apart; the 0.01 allows for slight overlap while
    // the contact is solved.
    EXPECT_GE(target->GetTransform().Position().x - striker->GetTransform().Position().x, 1.0f - 0.01f);
}

TEST_F(BodyTest, TemplatesSetBodiesAndColliders) {
    // The values are read back one by one below. The constraints come as a list of names that must
    // be combined into one set of flags.
    folder.Write("data/Crate.json", R"({ "name": "Crate", "components": [
        { "type": "BoxCollider", "center": [0, 0.5, 0], "size": [1, 2, 3], "isTrigger": true, "enabled": false },
        { "type": "SphereCollider", "radius": 0.25, "isTrigger": false },
        { "type": "Rigidbody", "isKinematic": true, "useGravity": false, "mass": 3, "drag": 0.5,
          "angularDrag": 0.1, "constraints": ["FreezePositionY", "FreezeRotation"] } ] })");
    Object* crate = app.GetTemplates().Spawn("Crate");
    auto* box = crate->GetComponent<BoxCollider>();
    auto* ball = crate->GetComponent<SphereCollider>();
    auto* body = crate->GetComponent<Rigidbody>();
    // Fatal, because the checks that follow use all three pointers.
    ASSERT_TRUE(box && ball && body);
    EXPECT_EQ(box->Center(), Vec3(0, 0.5f, 0));
    EXPECT_EQ(box->Size(), Vec3(1, 2, 3));
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_FALSE(box->IsEnabled());
    EXPECT_EQ(ball->Radius(), 0.25f);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(body->UseGravity());
    EXPECT_EQ(body->Mass(), 3.0f);
    EXPECT_EQ(body->Drag(), 0.5f);
    EXPECT_EQ(body->AngularDrag(), 0.1f);
    EXPECT_EQ(body->Constraints(), RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);

    // One good name and one misspelt: the good one must not make the list pass.
    folder.Write("data/BadCrate.json", R"({ "name": "BadCrate", "components": [
        { "type": "Rigidbody", "constraints": ["FreezePositionY", "FreezeSideways"] } ] })");
    try {
        app.GetTemplates().Spawn("BadCrate");
        FAIL() << "a misspelt constraint was taken";
    } catch (const DataError& error) {
        const std::string message = error.what();
        // The message has to lead to the mistake by itself, so template, field and the wrong word
        // must all be in it.
        EXPECT_NE(message.find("BadCrate"), std::string::npos) << message;
        EXPECT_NE(message.find("constraints"), std::string::npos) << message;
        EXPECT_NE(message.find("FreezeSideways"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace Engine
