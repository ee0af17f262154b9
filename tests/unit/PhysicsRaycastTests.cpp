/*
 * Casts rays at colliders placed in a headless scene and checks which hit is reported, which
 * colliders are passed over and where the surface is met. The ray tests place objects through the
 * fixture and cast straight away; only the kept-shapes test steps a frame first, so that shapes
 * exist before it changes them. Unless its centre is moved, a box sits centred on its object, so
 * the expected distance along z is the centre's z less half the depth. The last test casts nothing
 * and checks how layer names become mask bits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "unit/PhysicsFixture.h"

namespace Engine {
namespace {

class RaycastTest : public PhysicsTest {
public:
    // Layer() reuses a layer that already has the name and otherwise takes a free one, so the two
    // names end up on different layers and their mask bits differ.
    RaycastTest() {
        car = Layer("Car");
        obstacle = Layer("Obstacle");
    }
    // Hands the same box back, so a call can wrap Box(...) and still yield the collider.
    BoxCollider* OnLayer(BoxCollider* box, int layer) {
        box->GetObject().SetLayer(layer);
        return box;
    }
    int car = 0;
    int obstacle = 0;
    // The direction has length 1, so hit distances read directly as z coordinates.
    const Ray forward{{0, 0, 0}, {0, 0, 1}};
};

// The boxes are created out of order (8, 3, 5, 2), so a correct answer has to come from comparing
// distances, not from creation order.
TEST_F(RaycastTest, FindsTheNearestHitInTheMaskWithinReach) {
    OnLayer(Box("Far", {0, 0, 8}), car);
    OnLayer(Box("Near", {0, 0, 3}), car);
    OnLayer(Box("Middle", {0, 0, 5}), car);
    OnLayer(Box("Block", {0, 0, 2}), obstacle);
    const uint32_t cars = LayerMask::GetMask({"Car"});

    struct Case {
        const char* name;
        float maxDistance;
        uint32_t mask;
        const char* expected;  // null: no hit
        float distance;
    };
    // Unit boxes put their near faces half a unit before their centres: Block at 2 is met at 1.5,
    // Near at 3 is met at 2.5. A reach of exactly 2.5 still counts as a hit, 2.4 does not, and an
    // empty mask matches nothing.
    const Case cases[] = {
        {"every layer", Physics::INFINITE_DISTANCE, LayerMask::EVERYTHING, "Block", 1.5f},
        {"cars only", Physics::INFINITE_DISTANCE, cars, "Near", 2.5f},
        {"just within reach", 2.5f, cars, "Near", 2.5f},
        {"short of it", 2.4f, cars, nullptr, 0},
        {"no layer", 100.0f, 0u, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool found = Physics::Raycast(forward, c.maxDistance, c.mask, hit);
        ASSERT_EQ(found, c.expected != nullptr);
        // The hit is read only after a successful cast; the miss cases have no expected name to
        // compare.
        if (!found) continue;
        EXPECT_EQ(hit.object->GetName(), c.expected);
        EXPECT_EQ(&hit.collider->GetObject(), hit.object.Get());
        EXPECT_FLOAT_EQ(hit.distance, c.distance);
        EXPECT_EQ(hit.point, Vec3(0, 0, c.distance));
        EXPECT_EQ(hit.normal, Vec3(0, 0, -1));
    }
    // Near and Middle are met at 2.5 and 4.5, nearest first. Far's face at 7.5 lies beyond the
    // reach of 6, and Block is left out by the mask.
    const auto all = Physics::RaycastAll(forward, 6.0f, cars);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].object->GetName(), "Near");
    EXPECT_EQ(all[1].object->GetName(), "Middle");
}

TEST_F(RaycastTest, SkipsWhatIsSwitchedOffStartedInOrAskedToSkip) {
    BoxCollider* trigger = Box("Trigger", {0, 0, 2}, Vec3(1.0f), BodyKind::None, true);
    BoxCollider* off = Box("Off", {0, 0, 3});
    BoxCollider* hidden = Box("Hidden", {0, 0, 4});
    Box("Around", {0, 0, 0}, Vec3(3.0f));  // the ray starts inside it
    Ball("Ball", {0, 0, 6}, 0.5f);
    off->SetEnabled(false);
    hidden->GetObject().SetActive(false);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(forward, 100.0f, LayerMask::EVERYTHING, hit));
    EXPECT_EQ(hit.collider.Get(), trigger);
    // The last argument turns triggers off, so the ray goes on past Trigger, the disabled Off and
    // the inactive Hidden to the ball, met at 6 - 0.5 = 5.5.
    ASSERT_TRUE(Physics::Raycast(forward, 100.0f, LayerMask::EVERYTHING, hit, false));
    EXPECT_EQ(hit.object->GetName(), "Ball");
    EXPECT_FLOAT_EQ(hit.distance, 5.5f);

    // Back on, and found where they are now, without waiting for a physics step.
    off->SetEnabled(true);
    hidden->GetObject().SetActive(true);
    // At z = 1.8 the near face is at 1.3, which puts Hidden ahead of Off although it was behind it
    // before.
    hidden->GetTransform().SetPosition({0, 0, 1.8f});
    const auto all = Physics::RaycastAll(forward, 100.0f, LayerMask::EVERYTHING, false);
    // Hidden, Off and Ball remain. Trigger is excluded by the flag, and Around because the ray
    // starts inside it.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].object->GetName(), "Hidden");
    EXPECT_FLOAT_EQ(all[0].distance, 1.3f);
}

TEST_F(RaycastTest, HitsTurnedAndScaledBoxesOnTheirFaces) {
    const float s = 0.70710678f;
    // Turned 45 degrees, the box points an edge at the ray's side, at z = 3 - 0.707. At x = 0.2
    // the slanted face lies 0.2 further back, hence 3.2 - s.
    BoxCollider* turned = Box("Turned", {0, 0, 3}, Vec3(1.0f), BodyKind::None, false, {0, 45, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({{0.2f, 0, 0}, {0, 0, 1}}, 100.0f, LayerMask::EVERYTHING, hit));
    EXPECT_NEAR(hit.distance, 3.2f - s, 1e-5f);
    EXPECT_NEAR(glm::length(hit.normal - Vec3(s, 0, -s)), 0.0f, 1e-5f);

    // Scaled twice over, with its centre moved up: the face comes nearer, the middle higher.
    turned->GetTransform().SetEulerAngles({0, 0, 0});
    turned->GetTransform().SetLocalScale(Vec3(2.0f));
    // The centre offset is in local units and is scaled too: 0.5 becomes 1, so the box spans y
    // from 0 to 2 with its near face at z = 2. Were the offset left unscaled, it would span -0.5
    // to 1.5 and both casts below would turn out the other way.
    turned->SetCenter({0, 0.5f, 0});
    EXPECT_FALSE(Physics::Raycast({{0, -0.2f, 0}, {0, 0, 1}}, 100.0f, LayerMask::EVERYTHING, hit));
    ASSERT_TRUE(Physics::Raycast({{0, 1.9f, 0}, {0, 0, 1}}, 100.0f, LayerMask::EVERYTHING, hit));
    EXPECT_FLOAT_EQ(hit.distance, 2.0f);
}

// Colliders keep their world shape between steps; every change that moves, turns, sizes or
// reparents one must reach its next ray cast, with no step in between and from any level above.
TEST_F(RaycastTest, KeptShapesFollowEveryChange) {
    struct Rig {
        Object* grand;
        Object* parent;
        Object* other;  // at z = 2, a parent to move to
        Collider* collider;
    };
    struct Case {
        const char* change;
        bool ball;  // a ball of radius 0.5 instead of a unit box
        // May cast the collider to its concrete type, so a case that sets a size needs ball false
        // and one that sets a radius needs it true.
        std::function<void(Rig&)> apply;
        float distance;  // where the ray from the origin along z meets it; negative: it misses
    };
    // The collider starts at z = 5 and is met at 4.5. Scaling the parent by 2 doubles both the
    // offset and the box: centre 10, half depth 1, distance 9. Turning the parent by 180 degrees
    // swings the ball to z = -5, behind the ray. Reparenting keeps the local position, so 2 + 5 -
    // 0.5 = 6.5.
    const Case cases[] = {
        {"box grown", false, [](Rig& r) { static_cast<BoxCollider*>(r.collider)->SetSize({1, 1, 3}); }, 3.5f},
        {"ball grown", true, [](Rig& r) { static_cast<SphereCollider*>(r.collider)->SetRadius(1.0f); }, 4.0f},
        {"centre moved", false, [](Rig& r) { r.collider->SetCenter({0, 0, -1}); }, 3.5f},
        {"parent moved", false, [](Rig& r) { r.parent->GetTransform().SetPosition({0, 0, 1}); }, 5.5f},
        {"parent scaled", false, [](Rig& r) { r.parent->GetTransform().SetLocalScale(Vec3(2.0f)); }, 9.0f},
        {"ball's parent turned", true, [](Rig& r) { r.parent->GetTransform().SetEulerAngles({0, 180, 0}); }, -1.0f},
        {"grandparent moved", false, [](Rig& r) { r.grand->GetTransform().SetPosition({0, 0, 1}); }, 5.5f},
        {"parent, then grandparent moved",
         false,
         [](Rig& r) {
             r.parent->GetTransform().SetPosition({0, 0, 1});
             // No cast comes between the two moves, so this one must still count when the parent
             // has just changed: 1 + 1 + 5 - 0.5 = 6.5.
             r.grand->GetTransform().SetPosition({0, 0, 1});
         },
         6.5f},
        {"moved to another parent", false,
         [](Rig& r) { r.collider->GetTransform().SetParent(&r.other->GetTransform(), false); }, 6.5f},
        {"moved itself", false, [](Rig& r) { r.collider->GetTransform().SetLocalPosition({0, 0, 7}); }, 6.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // The previous rig lies on the same ray and would be hit as well.
        scene.Clear();
        Rig rig{};
        rig.grand = Place("Grand", Vec3(0.0f));
        rig.parent = Place("Parent", Vec3(0.0f));
        rig.parent->GetTransform().SetParent(&rig.grand->GetTransform());
        rig.other = Place("Other", {0, 0, 2});
        Object* car = Place("Car", Vec3(0.0f));
        car->GetTransform().SetParent(&rig.parent->GetTransform());
        car->GetTransform().SetLocalPosition({0, 0, 5});
        rig.collider = c.ball ? static_cast<Collider*>(car->AddComponent<SphereCollider>())
                              : static_cast<Collider*>(car->AddComponent<BoxCollider>());
        // The step and the cast below use the shape before the change, so a stale kept shape would
        // show up afterwards as the old 4.5.
        app.Step();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(forward, 100.0f, LayerMask::EVERYTHING, hit));
        ASSERT_FLOAT_EQ(hit.distance, 4.5f);

        c.apply(rig);
        const bool hits = Physics::Raycast(forward, 100.0f, LayerMask::EVERYTHING, hit);
        ASSERT_EQ(hits, c.distance >= 0.0f);
        if (hits) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
        }
    }
}

TEST_F(RaycastTest, FromTheCameraThroughTheScreen) {
    app.Headless().SetFramebufferSize({540, 960});
    Object* eye = scene.CreateObject("Camera");
    eye->SetTag(Camera::MAIN_CAMERA_TAG);
    eye->GetTransform().SetPosition({0, 5, -10});
    // Looking down at the origin: atan(5 / 10) below the horizon.
    eye->GetTransform().SetEulerAngles({glm::degrees(std::atan(0.5f)), 0, 0});
    Camera* camera = eye->AddComponent<Camera>();
    OnLayer(Box("Building", {0, 0, 0}, {2, 2, 2}), car);
    OnLayer(Box("Behind the camera", {0, 5, -14}), car);

    RaycastHit hit;
    // The centre pixel of a 540 by 960 screen looks straight along the camera, which is aimed at
    // the building. Camera::Main() finds the camera by the tag set above.
    ASSERT_TRUE(Physics::RaycastFromScreen(*Camera::Main(), {270, 480}, 100.0f, LayerMask::GetMask({"Car"}), hit));
    EXPECT_EQ(hit.object->GetName(), "Building");
    // Projecting the hit point back must give the pixel the ray came from, so both conversions are
    // checked against each other.
    EXPECT_NEAR(camera->WorldToScreenPoint(hit.point).x, 270.0f, 0.01f);
    EXPECT_NEAR(camera->WorldToScreenPoint(hit.point).y, 480.0f, 0.01f);
    // A ray near the screen's corner passes both boxes by, even with all layers in the mask.
    EXPECT_FALSE(Physics::RaycastFromScreen(*camera, {5, 5}, 100.0f, LayerMask::EVERYTHING, hit));
}

TEST_F(RaycastTest, MasksAreBuiltFromLayerNames) {
    // Each name adds the bit at its layer's index; Default is layer 0, hence 1.
    EXPECT_EQ(LayerMask::GetMask({"Car", "Obstacle"}), (1u << car) | (1u << obstacle));
    EXPECT_EQ(LayerMask::GetMask({"Default"}), 1u);
    // The capture has to exist before the call whose warning it checks. An unknown name adds no
    // bit, and the known ones still count.
    Log::Capture capture;
    EXPECT_EQ(LayerMask::GetMask({"Car", "Cra"}), 1u << car);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no layer is named \"Cra\""));
}

}  // namespace
}  // namespace Engine
