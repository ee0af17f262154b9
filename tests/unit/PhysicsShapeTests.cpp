/*
 * Checks the geometry under the physics with plain values, without a scene or an app: overlap
 * tests, ray casts and contact points for oriented boxes and spheres. MakeBox turns a centre,
 * angles and a full size into the box form that the functions take. Tables of cases sit just on
 * either side of a limit, and the same conventions run through them: shapes that merely touch do
 * not overlap, and a ray that starts inside a shape does not hit it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Contacts.h"
#include "engine/physics/Shapes.h"

namespace Engine {
namespace {

// Takes the full size and stores half of it. The columns of the rotation matrix are the box's own
// axes in world space, each of length 1 as the rotation carries no scale.
Obb MakeBox(const Vec3& center, const Vec3& euler = Vec3(0.0f), const Vec3& size = Vec3(1.0f)) {
    Obb box;
    box.center = center;
    const glm::mat3 rotation = glm::mat3_cast(EulerToQuat(euler));
    for (int i = 0; i < 3; ++i) box.axes[i] = rotation[i];
    box.halfSize = size * 0.5f;
    return box;
}

struct BoxPair {
    const char* name;
    Obb a, b;
    bool overlaps;
};

// Touching counts as apart, so unit boxes exactly 1 apart do not overlap but do at 0.99. A
// straight box reaches 0.5 and a turned one 0.707, so that pair parts at 1.207, between 1.2 and
// 1.22. The crossed edges each reach 0.707 and part at 1.414, between 1.4 and 1.6.
TEST(PhysicsShapes, BoxesOverlapBySeparatingAxes) {
    const BoxPair cases[] = {
        {"same place", MakeBox({0, 0, 0}), MakeBox({0, 0, 0}), true},
        {"apart along x", MakeBox({0, 0, 0}), MakeBox({1.5f, 0, 0}), false},
        {"faces touching", MakeBox({0, 0, 0}), MakeBox({1, 0, 0}), false},
        {"edges touching", MakeBox({0, 0, 0}), MakeBox({1, 1, 0}), false},
        {"corners touching", MakeBox({0, 0, 0}), MakeBox({1, 1, 1}), false},
        {"a hundredth deep", MakeBox({0, 0, 0}), MakeBox({0.99f, 0, 0}), true},
        {"one inside a long one", MakeBox({0, 0, 0}, {}, {0.2f, 0.2f, 0.2f}), MakeBox({0, 0, 3}, {}, {1, 1, 8}), true},
        // A box turned 45 degrees about y reaches 0.707 along x.
        {"turned corner reaches in", MakeBox({0, 0, 0}), MakeBox({1.2f, 0, 0}, {0, 45, 0}), true},
        {"turned corner stops short", MakeBox({0, 0, 0}), MakeBox({1.22f, 0, 0}, {0, 45, 0}), false},
        // Crossed edges: no face axis separates these two, only the cross of their edges.
        {"crossed edges meet", MakeBox({0, 0, 0}, {0, 0, 45}), MakeBox({1.4f, 0, 0}, {0, 45, 0}), true},
        {"crossed edges apart", MakeBox({0, 0, 0}, {0, 0, 45}), MakeBox({1.6f, 0, 0}, {0, 45, 0}), false},
        {"turned on all axes, inside", MakeBox({0, 0, 0}), MakeBox({0.9f, 0.3f, -0.2f}, {30, 60, 10}), true},
        {"turned on all axes, far", MakeBox({0, 0, 0}), MakeBox({2.0f, 0.3f, -0.2f}, {30, 60, 10}), false},
        {"thin and scaled", MakeBox({0, 0, 0}, {}, {4, 0.1f, 4}), MakeBox({1.5f, 0.2f, 1.5f}, {}, {0.5f, 0.5f, 0.5f}), true},
    };
    for (const BoxPair& pair : cases) {
        SCOPED_TRACE(pair.name);
        EXPECT_EQ(Overlaps(pair.a, pair.b), pair.overlaps);
        // The answer must not depend on which box comes first, though the two supply different
        // axes to test.
        EXPECT_EQ(Overlaps(pair.b, pair.a), pair.overlaps);
    }
}

TEST(PhysicsShapes, SpheresAgainstBoxesAndSpheres) {
    struct Case {
        const char* name;
        Sphere sphere;
        Obb box;
        bool overlaps;
    };
    // The corner at (0.5, 0.5) is 0.3 away on both axes, a distance of 0.424, so a radius of 0.4
    // misses and 0.45 reaches. The turned box has its edge at x = 0.707, and the small sphere at
    // 0.75 reaches back to 0.70; moved to z = 0.3 it sits beside the slanted face, about 0.24
    // away.
    const Case boxCases[] = {
        {"centre inside", {{0.2f, 0, 0}, 0.1f}, MakeBox({0, 0, 0}), true},
        {"touching a face", {{0.6f, 0, 0}, 0.1f}, MakeBox({0, 0, 0}), false},
        {"into a face", {{0.6f, 0, 0}, 0.2f}, MakeBox({0, 0, 0}), true},
        // Beside a corner the distance is to the corner, not to the faces' planes.
        {"beside a corner", {{0.8f, 0.8f, 0}, 0.4f}, MakeBox({0, 0, 0}), false},
        {"onto a corner", {{0.8f, 0.8f, 0}, 0.45f}, MakeBox({0, 0, 0}), true},
        {"turned box reaches it", {{0.75f, 0, 0}, 0.05f}, MakeBox({0, 0, 0}, {0, 45, 0}), true},
        {"turned box misses it", {{0.75f, 0.0f, 0.3f}, 0.05f}, MakeBox({0, 0, 0}, {0, 45, 0}), false},
    };
    for (const Case& c : boxCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Overlaps(c.sphere, c.box), c.overlaps);
    }
    // Centres 1 apart with radii that add up to exactly 1 only touch; 0.01 more makes an overlap.
    EXPECT_FALSE(Overlaps(Sphere{{0, 0, 0}, 0.5f}, Sphere{{1, 0, 0}, 0.5f}));
    EXPECT_TRUE(Overlaps(Sphere{{0, 0, 0}, 0.5f}, Sphere{{1, 0, 0}, 0.51f}));
    // A sphere wholly inside another overlaps it: the volumes are tested, not the surfaces.
    EXPECT_TRUE(Overlaps(Sphere{{0, 0, 0}, 2.0f}, Sphere{{0.5f, 0, 0}, 0.1f}));
}

TEST(PhysicsShapes, RaysEnterThroughTheNearFace) {
    struct Case {
        const char* name;
        Ray ray;
        Obb box;
        bool hits;
        float distance;
        Vec3 normal;
    };
    const float s = 0.70710678f;
    // Rays start 5 from the centre and meet a face 0.5 out, hence 4.5. The normal is that of the
    // face entered and points back against the ray. Distance and normal are fillers in the cases
    // that miss.
    const Case cases[] = {
        {"straight on", {{0, 0, -5}, {0, 0, 1}}, MakeBox({0, 0, 0}), true, 4.5f, {0, 0, -1}},
        {"from above", {{0.3f, 5, 0.2f}, {0, -1, 0}}, MakeBox({0, 0, 0}), true, 4.5f, {0, 1, 0}},
        {"passing beside", {{0.6f, 0, -5}, {0, 0, 1}}, MakeBox({0, 0, 0}), false, 0, {}},
        {"pointing away", {{0, 0, -5}, {0, 0, -1}}, MakeBox({0, 0, 0}), false, 0, {}},
        {"starting inside", {{0, 0, 0}, {0, 0, 1}}, MakeBox({0, 0, 0}), false, 0, {}},
        // Turned 45 degrees about y: at x = 0.2 the ray meets the face whose normal is (s, 0, -s).
        {"turned box", {{0.2f, 0, -5}, {0, 0, 1}}, MakeBox({0, 0, 0}, {0, 45, 0}), true, 5.0f + 0.2f - s, {s, 0, -s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = RayCast(c.ray, c.box);
        ASSERT_EQ(hit.has_value(), c.hits);
        // A miss returns an empty optional, which must not be dereferenced.
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, 1e-4f);
    }
    // From y = 3 down to the top of the sphere at y = 1 is a distance of 2.
    const auto ball = RayCast(Ray{{0, 3, 0}, {0, -1, 0}}, Sphere{{0, 0, 0}, 1.0f});
    ASSERT_TRUE(ball.has_value());
    EXPECT_NEAR(ball->distance, 2.0f, 1e-5f);
    EXPECT_NEAR(ball->normal.y, 1.0f, 1e-5f);
    // Spheres follow the boxes' rule: a start inside gives no hit. The next ray passes at x = 1.1,
    // just outside the radius of 1.
    EXPECT_FALSE(RayCast(Ray{{0, 0, 0}, {0, -1, 0}}, Sphere{{0, 0, 0}, 1.0f}).has_value());
    EXPECT_FALSE(RayCast(Ray{{1.1f, 3, 0}, {0, -1, 0}}, Sphere{{0, 0, 0}, 1.0f}).has_value());
}

TEST(PhysicsShapes, BoxOnTheGroundTouchesByItsLowerCorners) {
    const Obb ground = MakeBox({0, -0.5f, 0}, {}, {20, 1, 20});
    // The kind says which of the two shapes is filled in; the other stays empty. The car's
    // underside is at 0.24 - 0.25 = -0.01, just below the floor's top at y = 0.
    WorldShape car{WorldShape::Kind::Box, MakeBox({0, 0.24f, 0}, {}, {1, 0.5f, 2}), {}};
    WorldShape floor{WorldShape::Kind::Box, ground, {}};
    std::vector<ContactPoint> points;
    FindContacts(car, floor, 0.02f, points);
    ASSERT_EQ(points.size(), 4u);
    for (const ContactPoint& point : points) {
        // Separation is negative when the shapes sink into each other. The normal points from the
        // second shape towards the first, here up from the floor to the car.
        EXPECT_NEAR(point.separation, -0.01f, 1e-5f);
        EXPECT_NEAR(point.normal.y, 1.0f, 1e-6f);
    }
    // A ball beside a box is pushed away from it, sideways.
    points.clear();
    WorldShape ball{WorldShape::Kind::Sphere, {}, Sphere{{0.9f, 0, 0}, 0.5f}};
    WorldShape cube{WorldShape::Kind::Box, MakeBox({0, 0, 0}), {}};
    // The ball reaches back to x = 0.9 - 0.5 = 0.4, which is 0.1 inside the cube's face at 0.5.
    // One point is enough for a sphere, with its normal along +x towards the ball.
    FindContacts(ball, cube, 0.0f, points);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].separation, -0.1f, 1e-5f);
    EXPECT_NEAR(points[0].normal.x, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace Engine
