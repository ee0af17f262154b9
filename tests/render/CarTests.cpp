// Car render tests: the sixteen cars and the ambulance of the game's data side by side under
// the board's camera, and a merge half-way through its jump, saved as screenshots/cars.png and
// screenshots/cars-merge.png. Each car is checked where the camera puts it: its own colour
// leads around it.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/app/App.h"
#include "engine/app/GlfwPlatform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MorphMeshRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "support/Pixels.h"
#include "support/TestSupport.h"
#include "support/WindowApp.h"

namespace Engine {
namespace {

const char* COLOURS[4] = {"Red", "Blue", "Green", "Yellow"};
// The palette as the camera sees it in open light (hue only matters).
const Vec3 PALETTE[4] = {{0.9f, 0.22f, 0.2f}, {0.2f, 0.45f, 0.95f}, {0.25f, 0.75f, 0.35f}, {1.0f, 0.8f, 0.15f}};
constexpr float COLUMN = 2.4f, ROW = 3.4f;

float Hue(const Vec3& c) {
    const float high = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
    if (high - low < 1e-4f) return 0.0f;
    float h;
    if (high == c.r) h = (c.g - c.b) / (high - low);
    else if (high == c.g) h = 2.0f + (c.b - c.r) / (high - low);
    else h = 4.0f + (c.r - c.g) / (high - low);
    return std::fmod(h * 60.0f + 360.0f, 360.0f);
}

class CarRenderTest : public ::testing::Test {
public:
    void SetUp() override {
        std::string whyNot;
        app = TestSupport::OpenWindowApp("Siren Grid car tests", TestSupport::GameDataFolder(), user.Path(), &whyNot);
        ASSERT_TRUE(app) << "cannot open a window: " << whyNot;
        renderer = dynamic_cast<GlRenderer*>(&app->GetRenderer());
        ASSERT_TRUE(renderer);

        Scene& scene = app->GetScene();
        Object* camera = scene.CreateObject("Camera");
        camera->SetTag(Camera::MAIN_CAMERA_TAG);
        camera->GetTransform().SetPosition({0, 19, -10.5f});
        camera->GetTransform().SetEulerAngles({55, 0, 0});
        Camera* lens = camera->AddComponent<Camera>();
        lens->SetFieldOfView(50);
        lens->SetClearColor({0.55f, 0.75f, 0.92f, 1});
        Object* sun = scene.CreateObject("Sun");
        sun->GetTransform().SetEulerAngles({50, -30, 0});
        DirectionalLight* light = sun->AddComponent<DirectionalLight>();
        light->SetColor({1, 0.97f, 0.9f, 1});
        light->SetAmbient({0.45f, 0.48f, 0.55f, 1});
        Object* ground = scene.CreateObject("Ground");
        auto* plane = ground->AddComponent<MeshRenderer>();
        plane->SetMesh(std::make_shared<Mesh>(MeshBuilder().Plane({60, 60}, {0.36f, 0.38f, 0.42f, 1}).Build()));
        plane->SetCastShadow(false);
    }

    // A car as the game builds it: the root, and the body below it that carries the model.
    Object* MakeCar(const std::string& model, const Vec3& position) {
        Object* root = app->GetScene().CreateObject(model);
        root->GetTransform().SetPosition(position);
        Object* body = app->GetScene().CreateObject("Body", root);
        body->AddComponent<MorphMeshRenderer>()->SetModel("Models/Cars/" + model);
        return root;
    }

    void Capture(const std::string& name) {
        renderer->RenderFrame(app->GetScene(), app->GetUiDrawList(), app->GetPlatform().FramebufferSize());
        TestSupport::SaveFrame(*renderer, frame, name);
    }
    Vec3 At(int x, int y) const {
        const uint8_t* p = frame.Pixel(x, frame.height - 1 - y);
        return Vec3(p[0], p[1], p[2]) / 255.0f;
    }
    // The palette colour a pixel shows (0-3), or -1 for greys, whites and darks.
    static int PaletteOf(const Vec3& c) {
        const float high = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
        if (high < 0.3f || high - low < 0.55f * high) return -1;  // the dark glass is a grey-blue
        int best = -1;
        float nearest = 25.0f;  // degrees of hue
        for (int i = 0; i < 4; ++i) {
            float d = std::fabs(Hue(c) - Hue(PALETTE[i]));
            d = std::min(d, 360.0f - d);
            if (d < nearest) nearest = d, best = i;
        }
        return best;
    }
    struct Census {
        std::array<int, 4> palette{};
        int white = 0;
        int total = 0;
    };
    // What the pixels within `radius` of where the camera puts `world` show.
    Census Around(const Vec3& world, int radius) const {
        const Vec3 screen = Camera::Main()->WorldToScreenPoint(world);
        EXPECT_TRUE(screen.x >= radius && screen.y >= radius && screen.x < frame.width - radius &&
                    screen.y < frame.height - radius)
            << "off screen: " << world.x << "," << world.y << "," << world.z;
        Census census;
        for (int y = int(screen.y) - radius; y <= int(screen.y) + radius; ++y)
            for (int x = int(screen.x) - radius; x <= int(screen.x) + radius; ++x) {
                if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
                const Vec3 c = At(x, y);
                ++census.total;
                const int which = PaletteOf(c);
                if (which >= 0) ++census.palette[size_t(which)];
                if (std::min({c.r, c.g, c.b}) > 0.75f) ++census.white;
            }
        return census;
    }

    TestSupport::TempFolder user{"user"};
    std::unique_ptr<App> app;
    GlRenderer* renderer = nullptr;
    Bitmap frame;
};

TEST_F(CarRenderTest, EveryCarShowsItsColourWhereItStands) {
    // Columns: the levels, left to right; rows: the colours, away from the camera; the
    // ambulance in front.
    auto place = [](int level, int colour) { return Vec3((float(level) - 2.5f) * COLUMN, 0, float(colour) * ROW); };
    for (int colour = 0; colour < 4; ++colour)
        for (int level = 1; level <= 4; ++level)
            MakeCar(std::string(COLOURS[colour]) + "_Level" + std::to_string(level), place(level, colour));
    const Vec3 ambulance{0, 0, -ROW};
    MakeCar("Ambulance", ambulance);
    app->Frame();
    Capture("cars");
    ASSERT_EQ(frame.width, 540);

    for (int colour = 0; colour < 4; ++colour) {
        for (int level = 1; level <= 4; ++level) {
            SCOPED_TRACE(std::string(COLOURS[colour]) + " level " + std::to_string(level));
            const Census near = Around(place(level, colour) + Vec3(0, 0.6f, 0), 16);
            const auto lead = std::max_element(near.palette.begin(), near.palette.end()) - near.palette.begin();
            EXPECT_EQ(lead, colour) << "red " << near.palette[0] << ", blue " << near.palette[1] << ", green "
                                    << near.palette[2] << ", yellow " << near.palette[3];
            EXPECT_GT(near.palette[size_t(colour)], near.total / 6);
        }
    }
    // The ambulance: white with red on it, none of the other colours.
    const Census white = Around(ambulance + Vec3(0, 1.2f, 0), 14);
    EXPECT_GT(white.white, white.total / 4);
    EXPECT_GT(white.palette[0], 5) << "red stripes";
    EXPECT_LT(white.palette[2] + white.palette[3], white.total / 20);
}

// The shipped cars dent where they are hit, though at rest they draw fewer triangles than
// their dents need: the back of every level, which faces the camera, caves in.
TEST_F(CarRenderTest, EveryLevelShowsADentInItsBack) {
    std::vector<MorphMeshRenderer*> bodies;
    for (int level = 1; level <= 4; ++level) {
        Object* car = MakeCar("Blue_Level" + std::to_string(level), {(float(level) - 2.5f) * COLUMN, 0, 0});
        bodies.push_back(car->FindInChildren("Body")->GetComponent<MorphMeshRenderer>());
    }
    app->Frame();
    Capture("cars-rest");
    const Bitmap rest = frame;
    const uint32_t restTriangles = renderer->Stats().triangles;
    for (MorphMeshRenderer* body : bodies) ASSERT_TRUE(body->SetWeight("DentBack", 1.0f));
    Capture("cars-dented");
    EXPECT_GT(renderer->Stats().triangles, restTriangles) << "a dent draws the refined triangles";
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        const Bounds box = bodies[i]->GetMesh()->LocalBounds().Transformed(bodies[i]->GetTransform().LocalToWorld());
        const Vec3 screen = Camera::Main()->WorldToScreenPoint({box.Center().x, box.min.y + 0.3f * box.Size().y, box.min.z});
        int changed = 0;
        for (int y = int(screen.y) - 10; y <= int(screen.y) + 10; ++y)
            for (int x = int(screen.x) - 10; x <= int(screen.x) + 10; ++x) {
                const uint8_t* a = rest.Pixel(x, frame.height - 1 - y);
                const uint8_t* b = frame.Pixel(x, frame.height - 1 - y);
                if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24) ++changed;
            }
        EXPECT_GT(changed, 20) << "pixels changed around the back";
    }
}

TEST_F(CarRenderTest, MergingCarsJumpTogetherAndTheNewCarPopsOut) {
    // Closer than the board's view, to see the motion.
    Object* camera = &Camera::Main()->GetObject();
    camera->GetTransform().SetPosition({0, 7, -6.5f});
    camera->GetTransform().SetEulerAngles({40, 0, 0});
    Object* first = MakeCar("Green_Level2", {-COLUMN / 2, 0, 0});
    Object* second = MakeCar("Green_Level2", {COLUMN / 2, 0, 0});
    Animator* jumper = first->FindInChildren("Body")->AddComponent<Animator>();
    Animator* other = second->FindInChildren("Body")->AddComponent<Animator>();
    ASSERT_TRUE(jumper->SetController("CarMerge"));
    ASSERT_TRUE(other->SetController("CarMerge"));
    app->Frame();
    jumper->SetTrigger("ToRight");
    other->SetTrigger("FromLeft");
    // 0.2 s in: the swiped car in the air over the gap, its neighbour bracing.
    for (int i = 0; i < 12; ++i) app->Frame();
    EXPECT_EQ(jumper->CurrentStateName(), "JumpToRight");
    Capture("cars-merge");
    const Vec3 body = first->FindInChildren("Body")->GetTransform().Position();
    EXPECT_GT(body.x, -COLUMN / 2 + 0.5f) << "on its way to the right";
    EXPECT_GT(body.y, 0.5f) << "in the air";
    const Census air = Around(body + Vec3(0, 0.7f, -1.2f), 10);  // its boot lid
    EXPECT_GT(air.palette[2], air.total / 5) << "the green car shows where the clip put it";

    // The next level's car at the neighbour's slot, 0.2 s into its pop: bigger than it ends.
    first->SetActive(false);
    second->SetActive(false);
    camera->GetTransform().SetPosition({COLUMN / 2, 8, -8.5f});
    Object* merged = MakeCar("Green_Level3", {COLUMN / 2, 0, 0});
    Animator* pop = merged->FindInChildren("Body")->AddComponent<Animator>();
    ASSERT_TRUE(pop->SetController("CarMerge"));
    pop->Play("MergeFromLeft");
    for (int i = 0; i < 12; ++i) app->Frame();
    Capture("cars-merge-pop");
    EXPECT_GT(merged->FindInChildren("Body")->GetTransform().LocalScale().x, 1.0f) << "overshoots";
    const Census popped = Around(merged->FindInChildren("Body")->GetTransform().Position() + Vec3(0, 0.8f, 0), 14);
    EXPECT_GT(popped.palette[2], popped.total / 5);
}

}  // namespace
}  // namespace Engine
