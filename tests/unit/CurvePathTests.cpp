// CurvePath: lengths and points by distance on straight and curved paths, the end rules, the
// rotation along the curve, the closest distance, the change notice, world placement and the
// template field.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Templates.h"
#include "engine/path/CurvePath.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "support/TestSupport.h"

namespace Engine {
namespace {

// Gives each test a fresh app over a temporary folder. The folder is declared first because
// members are built in that order and the app's options need its path.
class CurvePathTest : public ::testing::Test {
protected:
    static HeadlessApp::Options MakeOptions(const TestSupport::TempFolder& folder) {
        return TestSupport::HeadlessOptions(folder.Path(), folder.Path());
    }
    // Each call adds a new object, so a test can hold several paths at once. The reference is good
    // only while that object stays in the scene.
    CurvePath& Make(std::vector<Vec3> points, bool closed = false) {
        CurvePath* path = app.GetScene().CreateObject("Path")->AddComponent<CurvePath>();
        path->SetPoints(std::move(points));
        path->SetClosed(closed);
        return *path;
    }
    // An S bend in the ground plane.
    CurvePath& Bend() { return Make({{0, 0, 0}, {4, 0, 3}, {0, 0, 7}, {5, 0, 11}}); }

    TestSupport::TempFolder folder{"path"};
    HeadlessApp app{MakeOptions(folder)};
};

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_LT(glm::length(actual - expected), tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", " << expected.y
        << ", " << expected.z << ")";
}

// The second list runs the same line through gaps of 1, 6 and 3 units. Sharing the distance out
// evenly per segment would put the halfway point at x = 4, the middle of the second gap, and not
// at 5.
TEST_F(CurvePathTest, AStraightPathIsExactWhateverTheSpacingOfItsPoints) {
    for (const std::vector<Vec3>& points : {std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}},
                                             std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {7, 0, 0}, {10, 0, 0}}}) {
        CurvePath& path = Make(points);
        EXPECT_NEAR(path.Length(), 10.0f, 1e-4f);
        ExpectNear(path.PointAtDistance(5.0f), {5, 0, 0}, 1e-3f);
        ExpectNear(path.PointAtDistance(0.0f), {0, 0, 0}, 1e-5f);
        ExpectNear(path.PointAtDistance(10.0f, EndOfPathInstruction::Stop), {10, 0, 0}, 1e-4f);
        ExpectNear(path.DirectionAtDistance(2.5f), {1, 0, 0}, 1e-4f);
    }
}

TEST_F(CurvePathTest, PassesThroughItsPointsAndItsLengthMatchesAFineSampling) {
    CurvePath& path = Bend();
    // Walk the curve in small steps of distance: the steps add up to the length, and the
    // authored points lie on the way.
    const float length = path.Length();
    // Straight lines between the four points already add up to about 17.06, so a step is roughly a
    // thousandth of a unit. The start point is first measured one step away, which the 2e-3 below
    // still allows.
    const int steps = 20000;
    float walked = 0.0f;
    Vec3 previous = path.PointAtDistance(0.0f);
    std::vector<float> nearest(path.Points().size(), INFINITY);
    for (int i = 1; i <= steps; ++i) {
        // Without Stop the last sample could wrap to the start and add the 12.08 units between the
        // two ends to the total.
        const Vec3 p = path.PointAtDistance(length * static_cast<float>(i) / steps, EndOfPathInstruction::Stop);
        walked += glm::length(p - previous);
        previous = p;
        for (size_t k = 0; k < nearest.size(); ++k) nearest[k] = std::min(nearest[k], glm::length(p - path.Points()[k]));
    }
    EXPECT_NEAR(walked, length, length * 1e-3f);
    for (size_t k = 0; k < nearest.size(); ++k) EXPECT_LT(nearest[k], 2e-3f) << "point " << k;
    // Evenly spaced by distance: each small step is as long as the next.
    const float step = length / 100.0f;
    for (int i = 0; i < 100; ++i) {
        // A chord is never longer than the stretch of curve it spans, so bends leave it slightly
        // short of the step; the 2% allows for that.
        const float chord = glm::length(path.PointAtDistance(step * (i + 1), EndOfPathInstruction::Stop) -
                                        path.PointAtDistance(step * i, EndOfPathInstruction::Stop));
        EXPECT_NEAR(chord, step, step * 0.02f) << "step " << i;
    }
}

struct EndCase {
    EndOfPathInstruction end;
    float distance;
    float expected;  // along the straight 10-unit path
};

TEST_F(CurvePathTest, DistancesPastEitherEndFollowTheEndRule) {
    CurvePath& path = Make({{0, 0, 0}, {10, 0, 0}});
    // Loop adds or takes whole lengths: 27 - 20 = 7 and -3 + 10 = 7. Reverse repeats every 20
    // units, out and back: 13 becomes 20 - 13 = 7, 23 becomes 3, and -17 + 20 = 3. Stop clamps to
    // 0 and 10.
    const EndCase cases[] = {
        {EndOfPathInstruction::Loop, 13.0f, 3.0f},     {EndOfPathInstruction::Loop, -3.0f, 7.0f},
        {EndOfPathInstruction::Loop, 27.0f, 7.0f},     {EndOfPathInstruction::Reverse, 13.0f, 7.0f},
        {EndOfPathInstruction::Reverse, -3.0f, 3.0f},  {EndOfPathInstruction::Reverse, 23.0f, 3.0f},
        {EndOfPathInstruction::Reverse, -17.0f, 3.0f}, {EndOfPathInstruction::Stop, 13.0f, 10.0f},
        {EndOfPathInstruction::Stop, -3.0f, 0.0f},     {EndOfPathInstruction::Stop, 4.0f, 4.0f},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rule " << static_cast<int>(c.end) << " at " << c.distance);
        EXPECT_NEAR(path.WrapDistance(c.distance, c.end), c.expected, 1e-4f);
        ExpectNear(path.PointAtDistance(c.distance, c.end), {c.expected, 0, 0}, 1e-3f);
    }
}

TEST_F(CurvePathTest, AClosedPathRunsBackToItsStartAndLoopsWithoutAJump) {
    CurvePath& path = Make({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, true);
    const float length = path.Length();
    // The closing side must count: the square's four sides come to 16, the three of an open path
    // to 12.
    EXPECT_GT(length, 16.0f * 0.95f);
    ExpectNear(path.PointAtDistance(length * 0.999f), {0, 0, 0}, 0.05f);
    // No end rule is passed, so this also holds the default to looping: length + 1 reads as 1, and
    // the -0.01 below reads as just short of the end.
    ExpectNear(path.PointAtDistance(length + 1.0f), path.PointAtDistance(1.0f), 1e-3f);
    // The tangent turns smoothly through the start.
    EXPECT_GT(glm::dot(path.DirectionAtDistance(-0.01f), path.DirectionAtDistance(0.01f)), 0.99f);
}

TEST_F(CurvePathTest, TheRotationLooksAlongTheCurveWithYUp) {
    CurvePath& path = Bend();
    for (float d : {0.0f, 2.0f, 6.5f, 11.0f}) {
        const Quat rotation = path.RotationAtDistance(d);
        ExpectNear(rotation * Vec3(0, 0, 1), path.DirectionAtDistance(d), 1e-4f);
        EXPECT_NEAR((rotation * Vec3(0, 1, 0)).y, 1.0f, 1e-4f) << "a flat path keeps the up axis up";
    }
    // Climbing straight up still gives a rotation along the way.
    CurvePath& up = Make({{0, 0, 0}, {0, 5, 0}});
    // The direction is the up axis itself, so a side axis taken from their cross product would be
    // zero. Roll has no natural answer here, and only the forward axis is checked.
    ExpectNear(up.RotationAtDistance(1.0f) * Vec3(0, 0, 1), {0, 1, 0}, 1e-4f);
}

TEST_F(CurvePathTest, TheClosestDistanceOfAPointOnTheCurveIsItsOwnDistance) {
    CurvePath& path = Bend();
    const float length = path.Length();
    for (int i = 0; i <= 20; ++i) {
        const float d = length * static_cast<float>(i) / 20.0f;
        // The round trip has one answer only where the curve does not meet itself. Stop keeps the
        // last sample at the far end; at the start the closest distance would be 0.
        EXPECT_NEAR(path.ClosestDistanceTo(path.PointAtDistance(d, EndOfPathInstruction::Stop)), d, 1e-2f) << i;
    }
    // Off the curve: the foot of the perpendicular on a straight path, the ends beyond it.
    CurvePath& straight = Make({{0, 0, 0}, {10, 0, 0}});
    EXPECT_NEAR(straight.ClosestDistanceTo({6, 3, -2}), 6.0f, 1e-3f);
    EXPECT_NEAR(straight.ClosestDistanceTo({-5, 1, 0}), 0.0f, 1e-5f);
    EXPECT_NEAR(straight.ClosestDistanceTo({15, 0, 1}), 10.0f, 1e-3f);
}

TEST_F(CurvePathTest, AnsweringInWorldSpaceFollowsTheObjectsPlacement) {
    CurvePath& path = Make({{0, 0, 0}, {10, 0, 0}});
    // Reading the length before the object moves means that a value kept from this call would show
    // up as stale after the scaling.
    EXPECT_NEAR(path.Length(), 10.0f, 1e-4f);
    Transform& placement = path.GetTransform();
    placement.SetPosition({1, 2, 3});
    placement.SetEulerAngles({0, 90, 0});  // +x turns to -z
    placement.SetLocalScale(Vec3(2.0f));
    EXPECT_NEAR(path.Length(), 20.0f, 1e-3f);
    // Distances are in world units: 5 units from z = 3 towards -z end at z = -2, which is only 2.5
    // in the path's own scale. The point at z = -9 lies 3 + 9 = 12 along.
    ExpectNear(path.PointAtDistance(5.0f), {1, 2, -2}, 1e-3f);
    EXPECT_NEAR(path.ClosestDistanceTo({1, 2, -9}), 12.0f, 1e-3f);
}

TEST_F(CurvePathTest, ChangingThePointsRaisesTheNoticeAndRebuildsTheLengths) {
    CurvePath& path = Make({{0, 0, 0}, {10, 0, 0}});
    EXPECT_NEAR(path.Length(), 10.0f, 1e-4f);
    int notices = 0;
    float lengthSeen = -1.0f;
    path.OnChanged.Add(&path, [&] {
        ++notices;
        lengthSeen = path.Length();
    });
    path.SetPoints({{0, 0, 0}, {0, 0, 4}});
    EXPECT_EQ(notices, 1);
    EXPECT_NEAR(lengthSeen, 4.0f, 1e-4f) << "the table is already new when the notice comes";
    path.SetClosed(true);
    EXPECT_EQ(notices, 2);
    // A closed path of two points runs out and back, 4 + 4 = 8.
    EXPECT_NEAR(path.Length(), 8.0f, 1e-3f);
    path.SetClosed(true);
    EXPECT_EQ(notices, 2) << "no change, no notice";
}

TEST_F(CurvePathTest, FewerThanTwoDistinctPointsStandStill) {
    CurvePath& none = Make({});
    none.GetTransform().SetPosition({3, 0, 1});
    EXPECT_EQ(none.Length(), 0.0f);
    // Taking a remainder by a zero length would give NaN, and ExpectNear fails on NaN. With no
    // points the answer is the object's own position.
    ExpectNear(none.PointAtDistance(5.0f, EndOfPathInstruction::Reverse), {3, 0, 1}, 1e-6f);
    EXPECT_EQ(none.ClosestDistanceTo({9, 9, 9}), 0.0f);
    CurvePath& repeated = Make({{2, 0, 2}, {2, 0, 2}, {2, 0, 2}});
    EXPECT_EQ(repeated.Length(), 0.0f);
    ExpectNear(repeated.PointAtDistance(-1.0f), {2, 0, 2}, 1e-6f);
    EXPECT_EQ(repeated.DirectionAtDistance(1.0f), Vec3(0.0f));
    // Repeated points inside a path are skipped, not divided by.
    CurvePath& stutter = Make({{0, 0, 0}, {5, 0, 0}, {5, 0, 0}, {10, 0, 0}});
    EXPECT_NEAR(stutter.Length(), 10.0f, 1e-4f);
    EXPECT_FALSE(std::isnan(stutter.PointAtDistance(5.0f).x));
}

TEST_F(CurvePathTest, ATemplateSetsThePointsAndTheClosedFlag) {
    folder.Write("Loop.json", R"({ "name": "Loop", "position": [0, 1, 0], "components": [
        { "type": "CurvePath", "points": [[0, 0, 0], [6, 0, 0], [6, 0, 6], [0, 0, 6]], "closed": true } ] })");
    Object* spawned = app.GetTemplates().Spawn("Loop");
    ASSERT_TRUE(spawned);
    const CurvePath* path = spawned->GetComponent<CurvePath>();
    ASSERT_TRUE(path);
    EXPECT_EQ(path->Points().size(), 4u);
    EXPECT_TRUE(path->IsClosed());
    // An open path would have three sides, 18 units in straight lines, so passing 22.8 shows that
    // the flag reached the curve.
    EXPECT_GT(path->Length(), 24.0f * 0.95f);
    ExpectNear(path->PointAtDistance(0.0f), {0, 1, 0}, 1e-5f);
}

}  // namespace
}  // namespace Engine
