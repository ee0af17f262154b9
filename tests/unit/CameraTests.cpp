/*
 * Checks the camera, the directional light and the mesh renderers as components in a scene run by
 * the headless app, with no window to look at. Each test gets a fresh app over its own temporary
 * folder, then builds its objects in code or writes JSON files there and spawns them as templates.
 * The results are read back through the components' getters, through the static lookups for the
 * main camera and the current light, and through the log. The projection tests rely on a known
 * framebuffer size, which the fixture sets before the test body runs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/DataError.h"
#include "engine/assets/TemplateRef.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MorphMeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

namespace Engine {
namespace {

class RenderComponentTest : public ::testing::Test {
public:
    // The pixel numbers in the tests below follow from this size: the centre is (270, 480) and the
    // far corner (540, 960).
    RenderComponentTest() { app.Headless().SetFramebufferSize({540, 960}); }

    // Static, because it runs while the fixture's members are still being built; it may use the
    // folder it is handed and nothing else of the fixture.
    static HeadlessApp::Options MakeOptions(const TestSupport::TempFolder& folder) {
        return TestSupport::HeadlessOptions(folder.Path() / "data", folder.Path() / "user");
    }
    // A camera behind and above the origin, looking down at it at 40 degrees.
    Camera* MakeCamera(const char* tag = Camera::MAIN_CAMERA_TAG) {
        Object* object = app.GetScene().CreateObject("Camera");
        object->SetTag(tag);
        // Off the origin and turned about two axes, so a projection that dropped the position or
        // one of the turns would miss the expected points.
        object->GetTransform().SetPosition({2, 8, -9});
        object->GetTransform().SetEulerAngles({40, 10, 0});
        return object->AddComponent<Camera>();
    }

    // The folder must stay declared before the app: members are built in this order, and the app's
    // options take their paths from the folder. Destruction runs the other way, so the app is gone
    // before its folder.
    TestSupport::TempFolder folder{"render"};
    HeadlessApp app{MakeOptions(folder)};
};

// The tag makes a camera a candidate, and among several the one created first wins. A disabled
// component and an inactive object both drop out, so the lookup moves on to the next candidate and
// ends at null when none is left.
TEST_F(RenderComponentTest, MainCameraIsTheFirstActiveTaggedOne) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* untagged = MakeCamera("Untagged");
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = MakeCamera();
    Camera* second = MakeCamera();
    EXPECT_EQ(Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    second->GetObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    (void)untagged;
}

// Goes from a pixel to a ray, to a point along it, and back to a pixel. The pixels include two
// opposite corners and a fractional one, as errors in aspect or in the half extents vanish at the
// centre.
TEST_F(RenderComponentTest, ScreenRaysAndScreenPointsRoundTrip) {
    Camera* camera = MakeCamera();
    const Vec3 position = camera->GetTransform().Position();
    const Vec3 forward = camera->GetTransform().Forward();
    const Vec2 pixels[] = {{270, 480}, {0, 0}, {540, 960}, {10, 900}, {500, 37.5f}};
    for (const Vec2& pixel : pixels)
        for (float distance : {0.5f, 6.0f, 300.0f}) {
            SCOPED_TRACE(testing::Message() << pixel.x << "," << pixel.y << " at " << distance);
            const Ray ray = camera->ScreenPointToRay(pixel);
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            EXPECT_GT(glm::dot(ray.direction, forward), 0.0f);
            const Vec3 point = ray.GetPoint(distance);
            const Vec3 screen = camera->WorldToScreenPoint(point);
            // Grows with the distance, since float error does too: at 0.5 the allowance is 0.0015
            // units and 0.03 pixels, at 300 it is about 0.3 units and 6 pixels.
            const float tolerance = 1e-3f * (1.0f + distance);
            EXPECT_NEAR(screen.x, pixel.x, 20 * tolerance);
            EXPECT_NEAR(screen.y, pixel.y, 20 * tolerance);
            // Depth is measured along the view's axis, not along the ray, so away from the centre
            // it is smaller than the distance travelled.
            EXPECT_NEAR(screen.z, glm::dot(point - position, forward), tolerance);
        }
}

TEST_F(RenderComponentTest, ProjectionKeepsRightUpAndTheVerticalFieldOfView) {
    Camera* camera = MakeCamera();
    camera->SetFieldOfView(50.0f);
    const Transform& t = camera->GetTransform();
    // Five units straight ahead must land on the centre with depth 5. With a 50 degree field of
    // view, one unit sideways at that depth is about 206 pixels, which clears the loose limits of
    // 300 and 500 below.
    const Vec3 ahead = t.Position() + t.Forward() * 5.0f;

    const Vec3 centre = camera->WorldToScreenPoint(ahead);
    EXPECT_NEAR(centre.x, 270.0f, 1e-2f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-2f);
    EXPECT_NEAR(centre.z, 5.0f, 1e-4f);

    // The camera's right is to the right on screen, its up is up.
    EXPECT_GT(camera->WorldToScreenPoint(ahead + t.Right()).x, 300.0f);
    // Screen y grows upwards: a point above the axis has a larger y than the centre's 480, and the
    // top edge is 960.
    EXPECT_GT(camera->WorldToScreenPoint(ahead + t.Up()).y, 500.0f);

    // Half the field of view above the view's axis is the top edge; the width follows the aspect.
    const float tanHalf = std::tan(glm::radians(25.0f));
    EXPECT_NEAR(camera->WorldToScreenPoint(ahead + t.Up() * (5.0f * tanHalf)).y, 960.0f, 0.05f);
    EXPECT_NEAR(camera->WorldToScreenPoint(ahead + t.Right() * (5.0f * tanHalf * 540.0f / 960.0f)).x, 540.0f, 0.05f);

    // Behind the camera: negative distance.
    EXPECT_NEAR(camera->WorldToScreenPoint(t.Position() - t.Forward() * 5.0f).z, -5.0f, 1e-4f);

    // The viewport follows the platform's framebuffer.
    app.Headless().SetFramebufferSize({1000, 500});
    // No call on the camera comes between the resize and this check, so the projection has to read
    // the size anew; a cached one would still give 270.
    EXPECT_NEAR(camera->WorldToScreenPoint(ahead).x, 500.0f, 1e-2f);
    EXPECT_NEAR(camera->WorldToScreenPoint(ahead).y, 250.0f, 1e-2f);
}

TEST_F(RenderComponentTest, TemplatesSetTheRenderFields) {
    // Files go below data/, while templates and components name them without that folder and
    // without the extension: this one is "Models/Crate".
    folder.Write("data/Models/Crate.json", R"({ "parts": [ { "shape": "Box", "size": [1, 2, 1] } ] })");
    folder.Write("data/Stage.json", R"({
        "name": "Stage",
        "children": [
            { "name": "Camera", "tag": "MainCamera", "components": [ { "type": "Camera", "fieldOfView": 35,
              "near": 0.5, "far": 80, "clearColor": [0.1, 0.2, 0.3, 1] } ] },
            { "name": "Sun", "components": [ { "type": "DirectionalLight", "color": [1, 0.5, 0.25, 1],
              "intensity": 2, "ambient": [0.2, 0.2, 0.2, 1] } ], "rotation": [90, 0, 0] },
            { "name": "Crate", "position": [0, 1, 0], "components": [ { "type": "MeshRenderer",
              "model": "Models/Crate", "color": [0, 1, 0, 0.5], "castShadow": false } ] },
            { "name": "Body", "components": [ { "type": "MorphMeshRenderer", "model": "Models/Crate",
              "weights": [0.5] } ] } ] })");
    Object* stage = app.Spawn(TemplateRef{"Stage"});
    ASSERT_TRUE(stage);

    Camera* camera = Camera::Main();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->FieldOfView(), 35.0f);
    EXPECT_EQ(camera->NearClip(), 0.5f);
    EXPECT_EQ(camera->FarClip(), 80.0f);
    EXPECT_EQ(camera->ClearColor(), Vec4(0.1f, 0.2f, 0.3f, 1.0f));

    // The intensity is already multiplied into the colour, (1, 0.5, 0.25) times 2, while the
    // ambient part stays at 0.2 as written in the template.
    const LightSetup light = DirectionalLight::Current();
    EXPECT_NEAR(light.direction.y, -1.0f, 1e-5f) << "turned 90 degrees about x, it shines down";
    EXPECT_EQ(light.color, Vec3(2.0f, 1.0f, 0.5f));
    EXPECT_EQ(light.ambient, Vec3(0.2f));

    auto* crate = stage->FindInChildren("Crate")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(crate && crate->GetMesh());
    EXPECT_EQ(crate->GetColor(), Vec4(0, 1, 0, 0.5f));
    EXPECT_FALSE(crate->CastShadow());
    // World bounds include the object's position: the box is 2 high and centred on its own origin,
    // so raising it by 1 puts it between 0 and 2.
    const Bounds bounds = crate->WorldBounds();
    EXPECT_NEAR(bounds.min.y, 0.0f, 1e-5f);
    EXPECT_NEAR(bounds.max.y, 2.0f, 1e-5f);

    auto* body = stage->FindInChildren("Body")->GetComponent<MorphMeshRenderer>();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->GetWeight(0), 0.5f);
    // The crate has no morph targets: nothing to blend, whatever the weights say.
    EXPECT_EQ(body->ActiveMorphWeights(), nullptr);
    // A name the mesh has no morph for is refused through the return value, not by an exception.
    EXPECT_FALSE(body->SetWeight("DentFrontLeft", 1.0f));
}

// A model name that came from a template fails softly, with a null mesh and one log entry, whereas
// the same name set from code throws to the caller.
TEST_F(RenderComponentTest, MissingModelIsReportedOnceAndCodeMeshesReplaceIt) {
    folder.Write("data/Lost.json", R"({ "name": "Lost", "components": [ { "type": "MeshRenderer",
        "model": "Models/Nowhere" } ] })");
    // Capturing starts before the spawn, so the report is caught whether it comes while spawning
    // or at the first request for the mesh.
    Log::Capture log;
    Object* object = app.Spawn(TemplateRef{"Lost"});
    ASSERT_TRUE(object);
    auto* renderer = object->GetComponent<MeshRenderer>();
    EXPECT_EQ(renderer->GetMesh(), nullptr);
    EXPECT_EQ(renderer->GetMesh(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Models/Nowhere"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "the renderer asks for its mesh every frame: one report";
    EXPECT_THROW(renderer->SetModel("Models/Nowhere"), DataError);

    // A mesh built in code takes the place of the named model and clears the name, so the failed
    // lookup no longer counts.
    renderer->SetMesh(std::make_shared<Mesh>(MeshBuilder().Box({1, 1, 1}, Vec4(1)).Build()));
    EXPECT_TRUE(renderer->GetMesh());
    EXPECT_TRUE(renderer->ModelName().empty());
}

TEST_F(RenderComponentTest, MorphWeightsByName) {
    Mesh mesh = MeshBuilder().Box({1, 1, 1}, Vec4(1)).Build();
    // Every vertex moves up by 2 at full weight. The box's top is at 0.5, so the bounds must reach
    // 2.5 even though the weight of 0.3 set below would only lift it to 1.1.
    mesh.AddMorphTarget("Grow", std::vector<Vec3>(mesh.VertexCount(), Vec3(0, 2, 0)));
    auto* renderer = app.GetScene().CreateObject("Body")->AddComponent<MorphMeshRenderer>();
    renderer->SetMesh(std::make_shared<Mesh>(std::move(mesh)));
    EXPECT_EQ(renderer->MorphCount(), 1u);
    EXPECT_EQ(renderer->ActiveMorphWeights(), nullptr) << "all weights zero: drawn as it is";
    EXPECT_TRUE(renderer->SetWeight("Grow", 0.3f));
    ASSERT_NE(renderer->ActiveMorphWeights(), nullptr);
    EXPECT_EQ(renderer->GetWeight(0), 0.3f);
    // The bounds hold the morph at full weight.
    EXPECT_NEAR(renderer->WorldBounds().max.y, 2.5f, 1e-5f);
}

}  // namespace
}  // namespace Engine
