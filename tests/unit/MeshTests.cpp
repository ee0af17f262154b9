/*
 * Builds meshes from basic shapes, by code and from JSON models, and checks them by geometry
 * rather than against stored vertex lists. Two helpers carry most of it: one tests that a mesh is
 * consistent and faces outwards, the other compares its extents. The tests go from single shapes
 * to placed parts, then to morph targets and the dents made with them, and last to models loaded
 * from files. Those models also drop faces that other parts hide, which is checked by counting
 * triangles. Faces are told apart by the cross product of their edges, so the order of a
 * triangle's indices matters throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/DataError.h"
#include "engine/render/DentMorphs.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Model.h"
#include "support/TestSupport.h"

namespace Engine {
namespace {

const Vec4 RED{1, 0, 0, 1};

// Every triangle indexes real vertices, every normal is unit length, every triangle winds so
// that its cross product points the way its vertices' normals do, and (for a convex shape)
// away from a point inside it: by default the mean of its vertices.
void ExpectWellFormed(const Mesh& mesh, bool convex, std::optional<Vec3> inside = std::nullopt) {
    // The array sizes are checked before anything is indexed. A failed ASSERT leaves only this
    // helper, so the calling test goes on.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    ASSERT_EQ(mesh.colors.size(), mesh.positions.size());
    ASSERT_GT(mesh.TriangleCount(), 0u);
    Vec3 centre(0.0f);
    for (const Vec3& p : mesh.positions) centre += p / float(mesh.VertexCount());
    // A flat mesh needs a point passed in: its own mean lies in its plane, where the facing test
    // below would give zero.
    if (inside) centre = *inside;
    // Must pass before the triangle loop, which uses the indices to read positions and normals
    // unchecked.
    for (uint32_t index : mesh.indices) ASSERT_LT(index, mesh.VertexCount());
    for (const Vec3& n : mesh.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        // Left at its full length, twice the triangle's area, as only its sign against other
        // vectors and its not being zero matter.
        const Vec3 face = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << i / 3;
        // The sum points the same way as the mean would, so there is no need to divide.
        const Vec3 vertexNormals = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
        ASSERT_GT(glm::dot(face, vertexNormals), 0.0f) << "triangle " << i / 3 << " winds against its normals";
        if (convex) {
            const Vec3 middle = (mesh.positions[a] + mesh.positions[b] + mesh.positions[c]) / 3.0f;
            // In a convex shape an inner point lies behind each face, so the way from it to the
            // face's middle runs along the outward normal.
            ASSERT_GT(glm::dot(face, middle - centre), 0.0f) << "triangle " << i / 3 << " faces inwards";
        }
    }
}

// Compares axis by axis, so a failure names the side that is off; the tolerance absorbs rounding
// from rotations.
void ExpectBounds(const Bounds& bounds, const Vec3& min, const Vec3& max) {
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(bounds.min[axis], min[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(bounds.max[axis], max[axis], 1e-4f) << "axis " << axis;
    }
}

// The size is what the finished mesh must measure, and not just an input to the builder.
struct ShapeCase {
    const char* name;
    std::function<void(MeshBuilder&)> build;
    Vec3 size;
};

TEST(MeshBuilderTest, ShapesFillTheirSizeAndFaceOutwards) {
    // A radius of 5 cannot fit a side of 1, yet the builder must still give a box of the full
    // size. The single segment is the coarsest rounding tried.
    const ShapeCase cases[] = {
        {"box", [](MeshBuilder& b) { b.Box({2, 1, 3}, RED); }, {2, 1, 3}},
        {"rounded box", [](MeshBuilder& b) { b.RoundedBox({2, 1, 3}, 0.2f, 3, RED); }, {2, 1, 3}},
        {"rounded box, radius too big", [](MeshBuilder& b) { b.RoundedBox({2, 1, 3}, 5.0f, 2, RED); }, {2, 1, 3}},
        {"rounded box, one segment", [](MeshBuilder& b) { b.RoundedBox({1, 1, 1}, 0.3f, 1, RED); }, {1, 1, 1}},
        {"cylinder", [](MeshBuilder& b) { b.Cylinder({1, 2, 1}, 16, RED); }, {1, 2, 1}},
        {"elliptic cylinder", [](MeshBuilder& b) { b.Cylinder({2, 0.5f, 1}, 12, RED); }, {2, 0.5f, 1}},
        {"ramp", [](MeshBuilder& b) { b.Wedge({1, 1, 2}, {0, 0}, RED); }, {1, 1, 2}},
        {"cabin", [](MeshBuilder& b) { b.Wedge({1.6f, 0.5f, 2}, {0.2f, 0.7f}, RED); }, {1.6f, 0.5f, 2}},
        {"ramp to the front", [](MeshBuilder& b) { b.Wedge({1, 1, 2}, {1, 1}, RED); }, {1, 1, 2}},
    };
    for (const ShapeCase& shape : cases) {
        SCOPED_TRACE(shape.name);
        MeshBuilder builder;
        shape.build(builder);
        const Mesh mesh = builder.Build();
        // Shapes are centred on the origin: a size of {2, 1, 3} must reach from {-1, -0.5, -1.5}
        // to {1, 0.5, 1.5}.
        ExpectBounds(mesh.LocalBounds(), -shape.size * 0.5f, shape.size * 0.5f);
        ExpectWellFormed(mesh, true);
        for (const Vec4& color : mesh.colors) EXPECT_EQ(color, RED);
    }
}

TEST(MeshBuilderTest, RoundedCornersLieOnTheirRadius) {
    // Half the side less the radius, 1 - 0.5, is what places the inner box's corner at 0.5.
    const Mesh mesh = MeshBuilder().RoundedBox({2, 2, 2}, 0.5f, 4, RED).Build();
    // The corner of the inner box is at 0.5 on each axis: every vertex beyond it in all three
    // axes lies on the corner's sphere.
    for (const Vec3& p : mesh.positions)
        if (p.x > 0.5f && p.y > 0.5f && p.z > 0.5f) {
            EXPECT_NEAR(glm::length(p - Vec3(0.5f)), 0.5f, 1e-4f);
        }
}

TEST(MeshBuilderTest, WedgeSlopesDownTowardsTheFront) {
    const Mesh mesh = MeshBuilder().Wedge({1, 1, 2}, {0, 0}, RED).Build();
    // The wedge is 1 high and centred, so its top is at 0.5; the limit of 0.49 allows for
    // rounding. The depth of 2 puts the back edge at z = -1.
    for (const Vec3& p : mesh.positions)
        if (p.y > 0.49f) {
            EXPECT_NEAR(p.z, -1.0f, 1e-4f) << "only the back edge is at the top";
        }
}

TEST(MeshBuilderTest, PlaneFacesUp) {
    const Mesh mesh = MeshBuilder().Plane({4, 2}, RED).Build();
    ExpectBounds(mesh.LocalBounds(), {-2, 0, -1}, {2, 0, 1});
    // The plane is flat, so its mean lies in it. A point one unit below stands in as the inside,
    // which makes up the outward side.
    ExpectWellFormed(mesh, true, Vec3(0, -1, 0));
    for (const Vec3& n : mesh.normals) EXPECT_NEAR(n.y, 1.0f, 1e-6f);
}

TEST(MeshBuilderTest, PartsCombineUnderTheirPlacements) {
    // The parts take up x from 2.5 to 3.5, from -0.5 to 0.5 and from -3.5 to -2.5. The first box
    // is raised by 0.5 and alone reaches y = 1; the turned box alone reaches z = -1 and 1.
    MeshBuilder builder;
    builder.Box({1, 1, 1}, RED, MeshBuilder::Placement({3, 0.5f, 0}));
    builder.Box({2, 1, 1}, RED, MeshBuilder::Placement({0, 0, 0}, {0, 90, 0}));
    // A mirroring placement must still give outward faces.
    builder.Cylinder({1, 1, 1}, 8, RED, MeshBuilder::Placement({-3, 0, 0}, {0, 0, 0}, {-1, 1, 1}));
    const size_t partVertices = builder.VertexCount();
    const Mesh mesh = builder.Build();
    // Build must neither merge nor drop vertices, so the count taken beforehand still holds.
    EXPECT_EQ(mesh.VertexCount(), partVertices);
    ExpectBounds(mesh.LocalBounds(), {-3.5f, -0.5f, -1}, {3.5f, 1, 1});
    // Not convex: with three separate parts, the mean of all vertices is no inside point for each
    // of them.
    ExpectWellFormed(mesh, false);
    // The turned box: its long side now runs along z; normals turned with it.
    bool turnedNormal = false;
    // Only the turned box has vertices near x = 0 at z = 1. Vertices there are shared out between
    // faces, so one normal along z is enough.
    for (size_t i = 0; i < mesh.VertexCount(); ++i)
        if (std::fabs(mesh.positions[i].x) < 0.51f && std::fabs(mesh.positions[i].z - 1.0f) < 1e-4f)
            turnedNormal |= mesh.normals[i].z > 0.99f;
    EXPECT_TRUE(turnedNormal);
}

TEST(MeshTest, MorphTargetsMustCoverEveryVertex) {
    Mesh mesh = MeshBuilder().Box({1, 1, 1}, RED).Build();
    // Three offsets are too few for the box. The next call has enough offsets but two normals, so
    // a list of normals that is given must match as well.
    EXPECT_THROW(mesh.AddMorphTarget("short", std::vector<Vec3>(3)), std::invalid_argument);
    EXPECT_THROW(mesh.AddMorphTarget("bad normals", std::vector<Vec3>(mesh.VertexCount()), std::vector<Vec3>(2)),
                 std::invalid_argument);
    std::vector<Vec3> lift(mesh.VertexCount(), Vec3(0, 1, 0));
    // Index 0 also shows that the two rejected targets left nothing behind. Normals are optional
    // here.
    EXPECT_EQ(mesh.AddMorphTarget("lift", lift), 0u);
    EXPECT_EQ(mesh.FindMorphTarget("lift"), 0);
    // The search returns a signed index, with -1 for a name that is not there.
    EXPECT_EQ(mesh.FindMorphTarget("none"), -1);
    // The morphed bounds hold the lifted box too; the plain ones do not.
    EXPECT_NEAR(mesh.LocalBounds().max.y, 0.5f, 1e-6f);
    // The box's top at 0.5 plus the full lift of 1.
    EXPECT_NEAR(mesh.MorphedBounds().max.y, 1.5f, 1e-6f);

    std::vector<Vec3> positions, normals;
    // A weight of 0.25 on a lift of 1 raises each vertex by 0.25.
    mesh.Blend({0.25f}, positions, normals);
    EXPECT_NEAR(positions[0].y, mesh.positions[0].y + 0.25f, 1e-6f);
    // Without weights the result is the plain mesh. The vectors still hold the last blend, so
    // Blend must replace their contents, not add to them.
    mesh.Blend({}, positions, normals);
    EXPECT_EQ(positions, mesh.positions);
}

TEST(DentMorphsTest, EachDentPushesItsOwnCornerInwards) {
    const Vec3 size{2, 1, 4};
    Mesh mesh = MeshBuilder().RoundedBox(size, 0.2f, 3, RED).Build();
    const Bounds body = mesh.LocalBounds();
    // The pair is the dent's radius and depth, the same 0.8 and 0.2 the checks below use.
    AddDentTargets(mesh, body, {0.8f, 0.2f});
    ASSERT_EQ(mesh.MorphTargets().size(), 4u);
    // Half the body's size on x and z, at mid-height. The order must follow that of the targets,
    // as the loop pairs them by index.
    const Vec3 corners[4] = {{-1, 0, 2}, {1, 0, 2}, {-1, 0, -2}, {1, 0, -2}};
    for (int dent = 0; dent < 4; ++dent) {
        SCOPED_TRACE(DENT_TARGET_NAMES[dent]);
        const MorphTarget& target = mesh.MorphTargets()[size_t(dent)];
        EXPECT_EQ(target.name, DENT_TARGET_NAMES[dent]);
        int moved = 0;
        for (size_t i = 0; i < mesh.VertexCount(); ++i) {
            const Vec3& p = mesh.positions[i];
            const Vec3 delta = target.PositionDelta(i);
            // At the radius or beyond the offset must be exactly zero, not just small, so that a
            // dent leaves the rest of the body alone.
            if (glm::length(p - corners[dent]) >= 0.8f) {
                EXPECT_EQ(delta, Vec3(0.0f)) << "vertex " << i << " is outside the dent";
                continue;
            }
            // Counted because a target that moved nothing would pass the other checks. The body is
            // centred on the origin, so the length of p below is its distance from the centre.
            if (glm::length(delta) > 0.0f) ++moved;
            // Inwards: closer to the body's centre, never by more than the depth.
            EXPECT_LE(glm::length(p + delta), glm::length(p) + 1e-6f);
            EXPECT_LE(glm::length(delta), 0.2f + 1e-6f);
        }
        EXPECT_GT(moved, 0);
        // A dented vertex's normal changes with it and stays sensible when blended in.
        std::vector<float> weights(4, 0.0f);
        // Only this dent is blended in, at full weight, so a bad normal can be traced to it.
        weights[size_t(dent)] = 1.0f;
        std::vector<Vec3> positions, normals;
        mesh.Blend(weights, positions, normals);
        for (const Vec3& n : normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
    }
}

class ModelTest : public ::testing::Test {
public:
    // Each call writes the JSON to the same file and reads it with a new Assets, so an earlier
    // model under that name cannot be handed back. The model is shared and outlives that Assets.
    std::shared_ptr<const Model> Load(const std::string& json) {
        folder.Write("Models/Test.json", json);
        Assets assets(folder.Path());
        return assets.Load<Model>("Models/Test");
    }
    TestSupport::TempFolder folder{"model"};
};

TEST_F(ModelTest, PartsBuildOneMeshWithDents) {
    auto model = Load(R"({
        "parts": [
            { "shape": "RoundedBox", "size": [2, 0.6, 4], "position": [0, 0.5, 0], "color": [1, 0, 0, 1],
              "radius": 0.1, "segments": 2, "body": true },
            { "shape": "Wedge", "size": [1.6, 0.5, 2], "position": [0, 1.05, -0.3], "top": [0.2, 0.7] },
            { "shape": "Cylinder", "size": [0.6, 0.3, 0.6], "position": [1.1, 0.3, 1.2], "rotation": [0, 0, 90],
              "segments": 12 },
            { "shape": "Box", "size": [0.2, 0.2, 0.2], "position": [0, 1.4, 0] },
            { "shape": "Plane", "size": [3, 0, 5] } ],
        "dents": { "radius": 0.6, "depth": 0.1 } })");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->Parts().size(), 5u);
    const Mesh& mesh = *model->GetMesh();
    // The plane gives x, z and the floor at 0: 3 by 5 makes 1.5 and 2.5 to each side. The roof box
    // gives the top, 1.4 + 0.1 = 1.5.
    ExpectBounds(mesh.LocalBounds(), {-1.5f, 0, -2.5f}, {1.5f, 1.5f, 2.5f});
    ExpectWellFormed(mesh, false);
    ASSERT_EQ(mesh.MorphTargets().size(), 4u);
    // Dents sit at the corners of the body (y = 0.5), not of the whole model: the roof box
    // at the top stays put.
    for (size_t i = 0; i < mesh.VertexCount(); ++i)
        if (mesh.positions[i].y > 1.35f) {
            for (const MorphTarget& target : mesh.MorphTargets()) EXPECT_EQ(target.PositionDelta(i), Vec3(0.0f));
        }
}

// The triangles among `indices` that face `direction` with their middle at height y.
size_t FacesAt(const Mesh& mesh, const std::vector<uint32_t>& indices, const Vec3& direction, float y) {
    size_t count = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vec3 a = mesh.positions[indices[i]], b = mesh.positions[indices[i + 1]], c = mesh.positions[indices[i + 2]];
        const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        if (glm::dot(n, direction) > 0.999f && std::fabs((a.y + b.y + c.y) / 3.0f - y) < 1e-4f) ++count;
    }
    return count;
}

// What no view can show is not drawn at rest: faces inside another part, or lying on it facing
// into it. What shows stays, from every side.
TEST_F(ModelTest, FacesOtherPartsHideAreLeftOutAtRest) {
    struct Case {
        const char* name;
        const char* parts;
        size_t drawn;  // triangles at rest
    };
    // A box has 12 triangles, and losing one side costs 2: the plate row gives 24 - 2 = 22. A
    // cylinder of n segments has 2n triangles around and n - 2 on each end: 28 for 8 and 20 for 6,
    // less the hub's inner end of 4. A partly covered face stays whole, which is why the box keeps
    // its top.
    const Case cases[] = {
        {"a plate loses only its underside, the box under it keeps its top",
         R"({ "shape": "Box", "size": [2, 1, 2] }, { "shape": "Box", "size": [1, 0.1, 1], "position": [0, 0.55, 0] })",
         22},
        {"a box inside another is not drawn at all",
         R"({ "shape": "Box", "size": [2, 2, 2] }, { "shape": "Box", "size": [1, 1, 1] })", 12},
        {"two boxes in one place both show: their faces face out",
         R"({ "shape": "Box", "size": [1, 1, 1] }, { "shape": "Box", "size": [1, 1, 1] })", 24},
        {"a box half inside another keeps the faces that reach out",
         R"({ "shape": "Box", "size": [2, 1, 2] }, { "shape": "Box", "size": [0.5, 0.5, 0.5], "position": [1, 0, 0] })",
         22},
        {"a plane hides nothing",
         R"({ "shape": "Plane", "size": [4, 0, 4] }, { "shape": "Box", "size": [1, 1, 1], "position": [0, 0.5, 0] })",
         14},
        {"a hub against its turned wheel loses its inner side",
         R"({ "shape": "Cylinder", "size": [0.6, 0.3, 0.6], "rotation": [0, 0, 90], "segments": 8 },
            { "shape": "Cylinder", "size": [0.3, 0.02, 0.3], "position": [0.16, 0, 0], "rotation": [0, 0, 90],
              "segments": 6 })",
         28 + 20 - 4},
        {"the rounded body hides the roof's underside",
         R"({ "shape": "RoundedBox", "size": [2, 1, 3], "radius": 0.1, "segments": 2 },
            { "shape": "Box", "size": [1.2, 0.1, 1.5], "position": [0, 0.55, 0] })",
         300 + 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = Load(std::string(R"({ "parts": [ )") + c.parts + " ] }");
        ASSERT_TRUE(model);
        const Mesh& mesh = *model->GetMesh();
        // Two index lists are compared: the one drawn at rest and the full one. Without dents they
        // must be equally long, as hidden faces can never be bared.
        EXPECT_EQ(mesh.RestIndices().size() / 3, c.drawn);
        EXPECT_EQ(mesh.indices.size() / 3, c.drawn) << "without morphs nothing else keeps the hidden faces";
    }
}

// A dent moves the body's surface and may bare what it hid: a dented car draws every triangle.
TEST_F(ModelTest, ADentedBodyStillDrawsTheFacesItHidesAtRest) {
    const auto model = Load(R"({ "parts": [
        { "shape": "Box", "size": [2, 1, 3], "body": true },
        { "shape": "Box", "size": [1.2, 0.1, 1.5], "position": [0, 0.55, 0] } ],
        "dents": { "radius": 0.6, "depth": 0.2, "layout": "Sides" } })");
    ASSERT_TRUE(model);
    const Mesh& mesh = *model->GetMesh();
    ASSERT_EQ(mesh.MorphTargets().size(), 4u);
    // The roof spans y from 0.5 to 0.6, so its underside lies on the body's top. The full list
    // keeps those 2 triangles for when a dent pulls the body away.
    EXPECT_EQ(FacesAt(mesh, mesh.RestIndices(), {0, -1, 0}, 0.5f), 0u) << "the roof's underside at rest";
    EXPECT_EQ(FacesAt(mesh, mesh.indices, {0, -1, 0}, 0.5f), 2u) << "and dented";
    EXPECT_EQ(FacesAt(mesh, mesh.RestIndices(), {0, 1, 0}, 0.6f), 2u) << "the roof's top shows";
    ExpectWellFormed(mesh, false);
}

TEST_F(ModelTest, BadFieldsNameFileAndField) {
    struct Case {
        const char* part;
        const char* field;
    };
    // Files are held to stricter rules than the builder: a radius of 0.8 on a side of 1 is an
    // error here. Fields that do not belong to the shape, and misspelt ones, are reported under
    // the name as written.
    const Case cases[] = {
        {R"({ "shape": "Sphere", "size": [1, 1, 1] })", "parts[0].shape"},
        {R"({ "shape": "Box" })", "parts[0].size"},
        {R"({ "shape": "Box", "size": [1, -1, 1] })", "parts[0].size"},
        {R"({ "shape": "Box", "size": [1, 0, 1] })", "parts[0].size"},
        {R"({ "shape": "Box", "size": [1, 1] })", "parts[0].size"},
        {R"({ "shape": "Box", "size": [1, 1, 1], "color": [2, 0, 0, 1] })", "parts[0].color"},
        {R"({ "shape": "Box", "size": [1, 1, 1], "radius": 0.1 })", "parts[0].radius"},
        {R"({ "shape": "Box", "size": [1, 1, 1], "colour": [1, 1, 1, 1] })", "parts[0].colour"},
        {R"({ "shape": "RoundedBox", "size": [1, 1, 1], "radius": 0.8 })", "parts[0].radius"},
        {R"({ "shape": "RoundedBox", "size": [1, 1, 1], "segments": 0 })", "parts[0].segments"},
        {R"({ "shape": "Cylinder", "size": [1, 1, 1], "segments": 2 })", "parts[0].segments"},
        {R"({ "shape": "Wedge", "size": [1, 1, 1], "top": [0.7, 0.2] })", "parts[0].top"},
        {R"({ "shape": "Plane", "size": [1, 1, 1], "top": [0, 1] })", "parts[0].top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        // Caught by hand because the error's file and field are compared, which EXPECT_THROW alone
        // would not do.
        try {
            Load(std::string(R"({ "parts": [ )") + c.part + " ] }");
            ADD_FAILURE() << "no error";
        } catch (const DataError& error) {
            // The file lies in a temporary folder with a changing name, so its path is brought to
            // a fixed form first.
            EXPECT_EQ(TestSupport::AsInData(error.file, folder.Path()), "data/Models/Test.json");
            EXPECT_EQ(error.field, c.field);
        }
    }
    // Here the first member holds a whole file, not one part, and the fields named lie outside the
    // parts list.
    const Case models[] = {
        {R"({ "parts": [] })", "parts"},
        {R"({ "parts": [ { "shape": "Box", "size": [1, 1, 1] } ], "dents": { "depth": -1 } })", "dents.depth"},
        {R"({ "parts": [ { "shape": "Box", "size": [1, 1, 1] } ], "extra": 1 })", "extra"},
    };
    for (const Case& c : models) {
        SCOPED_TRACE(c.part);
        try {
            Load(c.part);
            ADD_FAILURE() << "no error";
        } catch (const DataError& error) {
            EXPECT_EQ(error.field, c.field);
        }
    }
}

}  // namespace
}  // namespace Engine
