// The shipped animation and model data: every clip, controller and model under data/ loads;
// the car clips raise the events the game waits for, in the order it relies on; the car models
// fit their slots, grow with their level and carry the four side dents. Side dents themselves
// are checked on a plain box.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/render/DentMorphs.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Model.h"
#include "support/TestSupport.h"

namespace Engine {
namespace {

// The resource names of every JSON file below a folder of the game's data, subfolders included.
std::vector<std::string> FilesBelow(const std::string& folder) {
    std::vector<std::string> names;
    const auto data = TestSupport::GameDataFolder();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data / folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            names.push_back(std::filesystem::relative(entry.path(), data).replace_extension().generic_string());
    return names;
}

TEST(ShippedDataTest, EveryClipControllerAndModelLoads) {
    Assets assets(TestSupport::GameDataFolder());
    struct Folder {
        const char* name;
        size_t (*load)(Assets&, const std::string&);
    };
    const Folder folders[] = {
        {"Clips", [](Assets& a, const std::string& n) { return size_t(a.Load<Clip>(n) != nullptr); }},
        {"Animators", [](Assets& a, const std::string& n) { return size_t(a.Load<AnimatorController>(n) != nullptr); }},
        {"Models", [](Assets& a, const std::string& n) { return size_t(a.Load<Model>(n) != nullptr); }},
    };
    for (const Folder& folder : folders) {
        const std::vector<std::string> names = FilesBelow(folder.name);
        EXPECT_FALSE(names.empty()) << folder.name;
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            try {
                EXPECT_EQ(folder.load(assets, name), 1u);
            } catch (const DataError& error) {
                ADD_FAILURE() << error.what();
            }
        }
    }
}

class CarControllerTest : public ::testing::Test {
protected:
    // The names of the events a state's clip raises, in order.
    std::vector<std::string> EventsOf(const AnimatorController& controller, const std::string& state) {
        const int index = controller.FindState(state);
        EXPECT_GE(index, 0) << "no state " << state;
        std::vector<std::string> names;
        if (index < 0) return names;
        const auto& clip = controller.States()[size_t(index)].clip;
        EXPECT_TRUE(clip) << state << " has a clip";
        if (!clip) return names;
        for (const ClipEvent& event : clip->Events()) names.push_back(event.name);
        return names;
    }
    // The state a trigger leads to from the default state.
    std::string Target(const AnimatorController& controller, const std::string& trigger) {
        const int index = controller.FindTrigger(trigger);
        for (const AnimatorTransition& t : controller.Transitions())
            if (t.trigger == index && (t.from < 0 || t.from == controller.DefaultState()))
                return controller.States()[size_t(t.to)].name;
        ADD_FAILURE() << "no transition takes " << trigger;
        return {};
    }
    // Every car state ends where it started, back in the default state.
    void ExpectBackToRest(const AnimatorController& controller, const std::string& state) {
        const AnimatorState& s = controller.States()[size_t(controller.FindState(state))];
        EXPECT_EQ(s.next, controller.DefaultState()) << state;
        EXPECT_FALSE(controller.States()[size_t(controller.DefaultState())].clip) << "the rest state touches nothing";
    }

    Assets assets{TestSupport::GameDataFolder()};
};

TEST_F(CarControllerTest, MergeClipsRaiseTheMergeEventsInTheOrderTheGameNeeds) {
    const auto merge = assets.Load<AnimatorController>("Animators/CarMerge");
    ASSERT_TRUE(merge);
    for (const char* side : {"Right", "Left", "Up", "Down"}) {
        SCOPED_TRACE(side);
        // The swiped car's clip: the new car is spawned, then the old ones go.
        const std::string jump = Target(*merge, std::string("To") + side);
        EXPECT_EQ(EventsOf(*merge, jump), (std::vector<std::string>{"OnNextCarPoint", "OnMergePoint"}));
        const auto& events = merge->States()[size_t(merge->FindState(jump))].clip->Events();
        EXPECT_LT(events[0].time, events[1].time) << "a frame apart at least, so the new car is ready";
        // The neighbour's part raises nothing: its relay points at the swiped car.
        const std::string meet = Target(*merge, std::string("From") + side);
        EXPECT_TRUE(EventsOf(*merge, meet).empty());
        // The new car's state, played directly, completes the merge at its end.
        const std::string pop = std::string("MergeFrom") + side;
        EXPECT_EQ(EventsOf(*merge, pop), (std::vector<std::string>{"OnMergeCompleted"}));
        const auto& clip = merge->States()[size_t(merge->FindState(pop))].clip;
        EXPECT_EQ(clip->Events().back().time, clip->Length());
        for (const std::string& state : {jump, meet, pop}) ExpectBackToRest(*merge, state);
    }
}

TEST_F(CarControllerTest, EveryBumpClipOfTheSwipedCarCompletesTheBumpAtItsEnd) {
    const auto bump = assets.Load<AnimatorController>("Animators/CarBump");
    ASSERT_TRUE(bump);
    for (const char* side : {"Front", "Back", "Left", "Right", ""}) {
        SCOPED_TRACE(side);
        const std::string hit = Target(*bump, std::string("HitTo") + side);
        EXPECT_EQ(EventsOf(*bump, hit), (std::vector<std::string>{"CompleteHitOtherCar"}));
        const auto& clip = bump->States()[size_t(bump->FindState(hit))].clip;
        EXPECT_EQ(clip->Events().back().time, clip->Length());
        const std::string struck = Target(*bump, std::string("GetHitFrom") + side);
        EXPECT_TRUE(EventsOf(*bump, struck).empty());
        for (const std::string& state : {hit, struck}) ExpectBackToRest(*bump, state);
    }
}

TEST(CarModelTest, CarsFitTheirSlotsGrowWithTheirLevelAndDentOnTheirSides) {
    Assets assets(TestSupport::GameDataFolder());
    for (const char* colour : {"Red", "Blue", "Green", "Yellow"}) {
        float footprint = 0.0f, height = 0.0f;
        for (int level = 1; level <= 4; ++level) {
            const std::string name = std::string("Models/Cars/") + colour + "_Level" + std::to_string(level);
            SCOPED_TRACE(name);
            const auto model = assets.Load<Model>(name);
            ASSERT_TRUE(model);
            const Mesh& mesh = *model->GetMesh();
            const Vec3 size = mesh.LocalBounds().Size();
            EXPECT_LE(size.x, 2.2f);
            EXPECT_LE(size.z, 3.2f);
            EXPECT_NEAR(mesh.LocalBounds().min.y, 0.0f, 1e-4f) << "on its wheels";
            EXPECT_GT(size.x * size.z, footprint) << "each level takes more room than the one below";
            EXPECT_GE(size.y, height) << "and is no lower";
            footprint = size.x * size.z, height = size.y;
            ASSERT_EQ(mesh.MorphTargets().size(), 4u);
            for (int i = 0; i < 4; ++i) EXPECT_EQ(mesh.MorphTargets()[size_t(i)].name, DENT_SIDE_NAMES[i]);
        }
    }
    const auto ambulance = assets.Load<Model>("Models/Cars/Ambulance");
    ASSERT_TRUE(ambulance);
    EXPECT_LE(ambulance->GetMesh()->LocalBounds().Size().x, 2.2f);
    EXPECT_LE(ambulance->GetMesh()->LocalBounds().Size().z, 3.2f);
}

TEST(SideDentTest, EachSideDentPushesItsOwnSideInWithoutOpeningCracks) {
    const Vec3 size{2, 1, 3};
    Mesh mesh = MeshBuilder().RoundedBox(size, 0.15f, 2, Vec4(1)).Build();
    const size_t before = mesh.VertexCount();
    const std::vector<Vec3> coarsePositions = mesh.positions;
    const std::vector<uint32_t> coarseTriangles = mesh.indices;
    DentOptions options;
    options.radius = 0.6f;
    options.depth = 0.2f;
    options.layout = DentLayout::Sides;
    AddDentTargets(mesh, mesh.LocalBounds(), options);
    EXPECT_GT(mesh.VertexCount(), before) << "the flat sides were refined";
    // At rest the coarse triangles still draw the body: over the same vertices, which the
    // refinement left where they were.
    EXPECT_EQ(mesh.RestIndices(), coarseTriangles);
    EXPECT_TRUE(std::equal(coarsePositions.begin(), coarsePositions.end(), mesh.positions.begin()));
    ASSERT_EQ(mesh.MorphTargets().size(), 4u);

    // Left, back, right, front: the middle of each side, and the way in.
    const Vec3 centres[4] = {{-1, 0, 0}, {0, 0, -1.5f}, {1, 0, 0}, {0, 0, 1.5f}};
    for (int dent = 0; dent < 4; ++dent) {
        SCOPED_TRACE(DENT_SIDE_NAMES[dent]);
        const MorphTarget& target = mesh.MorphTargets()[size_t(dent)];
        const Vec3 inwards = -glm::normalize(centres[dent]);
        float deepest = 0.0f;
        std::map<std::tuple<float, float, float>, Vec3> byPoint;
        for (size_t i = 0; i < mesh.VertexCount(); ++i) {
            const Vec3& p = mesh.positions[i];
            const Vec3 delta = target.PositionDelta(i);
            if (glm::length(p - centres[dent]) >= options.radius) EXPECT_EQ(delta, Vec3(0.0f));
            else EXPECT_GE(glm::dot(delta, inwards), 0.0f);
            deepest = std::max(deepest, glm::dot(delta, inwards));
            // Vertices at one point (the seams between faces) move together.
            const auto key = std::make_tuple(p.x, p.y, p.z);
            if (auto it = byPoint.find(key); it != byPoint.end()) EXPECT_EQ(it->second, delta) << "a crack opens";
            else byPoint[key] = delta;
        }
        EXPECT_GT(deepest, 0.6f * options.depth) << "a vertex near the middle of the side goes in";
    }
    // No triangle of zero area, and no vertex in the middle of another triangle's edge (where
    // a dent would tear the surface open).
    std::set<std::tuple<float, float, float>> points;
    for (const Vec3& p : mesh.positions) points.insert({p.x, p.y, p.z});
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vec3 corners[3] = {mesh.positions[mesh.indices[i]], mesh.positions[mesh.indices[i + 1]],
                                 mesh.positions[mesh.indices[i + 2]]};
        ASSERT_GT(glm::length(glm::cross(corners[1] - corners[0], corners[2] - corners[0])), 1e-8f) << "triangle " << i / 3;
        for (int k = 0; k < 3; ++k) {
            const Vec3 a = corners[k], b = corners[(k + 1) % 3];
            for (const auto& [x, y, z] : points) {
                const Vec3 p{x, y, z};
                const float along = glm::dot(p - a, b - a) / glm::dot(b - a, b - a);
                if (along <= 1e-4f || along >= 1.0f - 1e-4f) continue;
                ASSERT_GT(glm::length(a + (b - a) * along - p), 1e-5f) << "a vertex on the edge of triangle " << i / 3;
            }
        }
    }
}

}  // namespace
}  // namespace Engine
