// Render tests: a real window under Xvfb, the GL renderer drawing small scenes, pixels read
// back and checked where the camera says things are. Each test saves its frame as a PNG in the
// build folder's screenshots/ for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/GlfwPlatform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/DentMorphs.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MorphMeshRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "support/Pixels.h"
#include "support/TestSupport.h"

namespace Engine {
namespace {

using TestSupport::Rgb;


// Red and blue are only 0.02 apart, so the lit ground stays close to grey. The tests that hide or
// move a box rely on this: a pixel whose red and blue differ by less than 40 counts as bare
// ground, while a tinted box differs by more than 60.
const Vec4 GROUND{0.62f, 0.64f, 0.6f, 1.0f};

// One window and one App serve the whole suite through the static members, and each test starts by
// emptying the scene. The renderer lives as long as the App, so what it has cached can carry over
// from one test to the next. A test builds its scene, calls Render, then reads pixels with At or
// AtWorld, which look at the last captured frame.
class RenderTest : public ::testing::Test {
public:
    // A window that cannot be opened fails nothing here: the reason is stored in `failure`, `app`
    // stays null, and SetUp then fails each test with that reason.
    static void SetUpTestSuite() {
        GlfwPlatform::Options options;
        options.title = "Siren Grid render tests";
        options.samples = 0;  // exact pixels at edges
        std::string whyNot;
        auto platform = TryCreateGlfwPlatform(options, &whyNot);
        if (!platform) {
            failure = "cannot open a window: " + whyNot;
            return;
        }
        folder = std::make_unique<TestSupport::TempFolder>("render");
        AppConfig config;
        config.dataDir = folder->Path() / "data";
        config.userDir = folder->Path() / "user";
        // The App takes over the platform, so the local pointer is empty from here on; tests reach
        // the window through app->GetPlatform().
        config.platform = std::move(platform);
        config.prefsBackend = std::make_unique<MemoryPrefsBackend>();
        app = std::make_unique<App>(std::move(config));
    }
    static void TearDownTestSuite() {
        // The App goes before the folder because its data and user paths lie inside it. Both are
        // statics, so without these resets they would live on until the process exits.
        app.reset();
        folder.reset();
    }

    void SetUp() override {
        // GTEST_FAIL returns from SetUp, so the lines below never dereference a null app, and a
        // fatal failure in SetUp also keeps the test body from running.
        if (!app) GTEST_FAIL() << failure;
        app->GetScene().Clear();
        // The tests need calls of the GL renderer such as Stats, ReadPixels and ForgetKeptScene.
        // The pointer is borrowed from the App and must not be deleted.
        renderer = dynamic_cast<GlRenderer*>(&app->GetRenderer());
        ASSERT_TRUE(renderer) << "the window's renderer is the GL one";
        framebuffer = app->GetPlatform().FramebufferSize();
        ASSERT_GT(framebuffer.x, 0);
    }

    Scene& GetScene() { return app->GetScene(); }

    // The board's view: from behind and above, looking down towards +z.
    Camera* MakeCamera() {
        // The tag makes this the camera that Camera::Main() gives to AtWorld.
        Object* object = GetScene().CreateObject("Camera");
        object->SetTag(Camera::MAIN_CAMERA_TAG);
        // From a height of 9, a 42 degree downward pitch meets the ground 9 / tan 42°, about 10
        // units, further on, so the middle of the view looks at roughly z = 1. The test scenes are
        // placed around there.
        object->GetTransform().SetPosition({0, 9, -9});
        object->GetTransform().SetEulerAngles({42, 0, 0});
        return object->AddComponent<Camera>();
    }
    // The built shapes are centred on their origin, so one standing on the ground needs half its
    // height as y: the white box, 1.4 high, sits at 0.7 and its top is at 1.4. The mesh is shared,
    // so several renderers can be given the same one, which the batching tests depend on.
    MeshRenderer* Add(const char* name, std::shared_ptr<const Mesh> mesh, const Vec3& position, bool castShadow = true) {
        Object* object = GetScene().CreateObject(name);
        object->GetTransform().SetPosition(position);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetMesh(std::move(mesh));
        renderer->SetCastShadow(castShadow);
        return renderer;
    }
    void AddGround() {
        // The ground casts no shadow, which also keeps it out of the shadow draws. The interface
        // test counts exactly one draw for it.
        Add("Ground", std::make_shared<Mesh>(MeshBuilder().Plane({40, 40}, GROUND).Build()), {0, 0, 0}, false);
    }

    // Draws the scene and the UI, reads the frame back and saves it as screenshots/<name>.png.
    void Render(const std::string& name, const UiDrawList& ui = {}) {
        renderer->RenderFrame(GetScene(), ui, framebuffer);
        // SaveFrame fills `frame`, replacing the previous capture, so a test that compares two
        // frames copies the first before rendering again. The size assertions below end only this
        // helper when they fail, not the calling test.
        TestSupport::SaveFrame(*renderer, frame, name);
        ASSERT_EQ(frame.width, framebuffer.x);
        ASSERT_EQ(frame.height, framebuffer.y);

    }
    // The pixel at a screen point (origin bottom left, y up).
    Rgb At(Vec2 screen) const { return TestSupport::PixelAt(frame, screen); }
    // Projects the point with the main camera as it stands now, so the camera must not have moved
    // since the frame was drawn. Nothing compares depth: the pixel shows whatever is nearest along
    // that line of sight, so callers pick points on visible surfaces. The check is not fatal, and
    // the pixel is still read after it fails.
    Rgb AtWorld(const Vec3& world) const {
        const Vec3 screen = Camera::Main()->WorldToScreenPoint(world);
        EXPECT_TRUE(screen.z > 0 && screen.x >= 0 && screen.y >= 0 && screen.x < frame.width && screen.y < frame.height)
            << "off screen: " << world.x << "," << world.y << "," << world.z;
        return At(Vec2(screen));
    }

    static void AddRect(UiDrawList& ui, const Bitmap* texture, Vec2 min, Vec2 max, uint32_t color) {
        // The corners run bottom left, bottom right, top right, top left, and the texture
        // coordinates follow the same order. The bottom corners take v = 1, so the bitmap stands
        // upright although the screen's y points up. A null texture gives a plain coloured quad.
        const Vec2 corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
        const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};  // v = 0 is the top row
        ui.AddQuad(texture, corners, uvs, color);
    }

    static inline std::unique_ptr<TestSupport::TempFolder> folder;
    static inline std::unique_ptr<App> app;
    static inline std::string failure;
    GlRenderer* renderer = nullptr;
    Vec2i framebuffer;
    Bitmap frame;
};

TEST_F(RenderTest, LitShapesAndTheirShadowsAppearWhereTheCameraPutsThem) {
    MakeCamera();
    AddGround();
    Add("Red box", std::make_shared<Mesh>(MeshBuilder().Box({1, 1, 1}, {0.9f, 0.15f, 0.1f, 1}).Build()), {-1.8f, 0.5f, 0});
    Add("Green rounded box",
        std::make_shared<Mesh>(MeshBuilder().RoundedBox({1.2f, 0.8f, 1.6f}, 0.2f, 3, {0.2f, 0.8f, 0.25f, 1}).Build()),
        {0, 0.4f, 1.5f});
    Add("Blue cylinder", std::make_shared<Mesh>(MeshBuilder().Cylinder({1, 1.5f, 1}, 24, {0.15f, 0.3f, 0.9f, 1}).Build()),
        {1.8f, 0.75f, 0});
    Add("White box", std::make_shared<Mesh>(MeshBuilder().Box({1.4f, 1.4f, 1.4f}, Vec4(1)).Build()), {0, 0.7f, -2.5f});
    Render("shapes");

    // Not blank: the ground and the clear colour both show, and the shapes in their colours.
    const Rgb sky = At({float(framebuffer.x) / 2, float(framebuffer.y) - 2});
    // Well in front of the white box, whose near face is at z = -3.2, this point serves as the
    // reference for open ground in the last check as well.
    const Rgb ground = AtWorld({0, 0, -5.5f});
    EXPECT_NE(sky.Luminance(), ground.Luminance()) << sky << " " << ground;

    // The colour samples sit on the top faces, at centre height plus half the shape's height: 0.5
    // + 0.5 = 1.0 for the red box, 0.4 + 0.4 = 0.8 for the green one and 0.75 + 0.75 = 1.5 for the
    // cylinder.
    const Rgb red = AtWorld({-1.8f, 1.0f, 0});
    EXPECT_GT(red.r, 150) << red;
    EXPECT_LT(red.g, 70) << red;
    const Rgb green = AtWorld({0, 0.8f, 1.5f});
    EXPECT_GT(green.g, 120) << green;
    EXPECT_LT(green.r, 90) << green;
    const Rgb blue = AtWorld({1.8f, 1.5f, 0});
    EXPECT_GT(blue.b, 150) << blue;
    EXPECT_LT(blue.r, 80) << blue;

    // The sun shines from above and behind the camera: the white box's top is the brightest
    // face, its front (towards the camera) lit less, and no face is black.
    const Rgb top = AtWorld({0, 1.4f, -2.5f});
    const Rgb front = AtWorld({0, 0.7f, -3.2f});
    EXPECT_GT(top.Luminance(), front.Luminance() + 20) << top << " " << front;
    EXPECT_GT(front.Luminance(), 100) << front;

    // The shadow: the ground just in front of the red box is darker than open ground.
    const Rgb shaded = AtWorld({-1.8f, 0, -0.55f});
    // The red box's near face is at z = -0.5, so the shaded point lies 0.05 in front of it and
    // this one 2.1. At x = -1.8 both are also clear of the white box, which ends at x = -0.7.
    const Rgb open = AtWorld({-1.8f, 0, -2.6f});
    EXPECT_LT(shaded.Luminance(), open.Luminance() - 12) << shaded << " " << open;
    EXPECT_NEAR(open.Luminance(), ground.Luminance(), 4) << "open ground is evenly lit";
}

TEST_F(RenderTest, InterfaceQuadsDrawOverTheSceneInTheirColours) {
    MakeCamera();
    AddGround();
    Bitmap checker;
    checker.Resize(2, 2);
    const uint8_t texels[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    // Index i fills column i % 2 of row i / 2, so the top row is red, green and the bottom row
    // blue, white.
    for (int i = 0; i < 4; ++i) std::copy(texels[i], texels[i] + 4, checker.Pixel(i % 2, i / 2));

    UiDrawList ui;
    AddRect(ui, nullptr, {20, 20}, {220, 120}, PackColor({1, 1, 0, 1}));
    // This covers the right half of the yellow quad. Half-opaque white over yellow leaves red and
    // green at 255 and lifts blue from 0 to about 128, while x = 70 stays pure yellow.
    AddRect(ui, nullptr, {120, 20}, {220, 120}, PackColor({1, 1, 1, 0.5f}));
    // Each texel of the 2 by 2 bitmap covers 100 by 100 pixels here, so the points read below,
    // such as (350, 750), are texel centres, away from the borders between colours.
    AddRect(ui, &checker, {300, 600}, {500, 800}, 0xffffffffu);
    Render("interface", ui);

    const Rgb yellow = At({70, 70});
    EXPECT_EQ(yellow.r, 255);
    EXPECT_EQ(yellow.g, 255);
    EXPECT_EQ(yellow.b, 0);
    const Rgb blended = At({170, 70});
    EXPECT_EQ(blended.r, 255);
    EXPECT_NEAR(blended.b, 128, 2) << "half white over yellow";
    // The bitmap's top row is at the top of the quad.
    const Rgb topLeft = At({350, 750}), topRight = At({450, 750}), bottomLeft = At({350, 650});
    EXPECT_GT(topLeft.r, 200) << topLeft;
    EXPECT_LT(topLeft.b, 50) << topLeft;
    EXPECT_GT(topRight.g, 200) << topRight;
    EXPECT_GT(bottomLeft.b, 200) << bottomLeft;
    // The two untextured quads follow each other and share one draw; the checker quad needs the
    // second.
    EXPECT_EQ(renderer->Stats().drawCalls, 1u /* ground */ + 2u /* one per texture run */);

    // A bitmap whose version moves on is uploaded again.
    for (int i = 0; i < 4; ++i) {
        uint8_t* texel = checker.Pixel(i % 2, i / 2);
        // Alpha stays at 255, so the quad turns opaque black instead of vanishing. The same draw
        // list is rendered again, and it still refers to this bitmap.
        texel[0] = 0, texel[1] = 0, texel[2] = 0;
    }
    ++checker.version;
    Render("interface-updated", ui);
    EXPECT_LT(At({350, 750}).Luminance(), 10);
}

TEST_F(RenderTest, RenderersOfOneMeshAreDrawnTogether) {
    MakeCamera();
    AddGround();
    auto box = std::make_shared<Mesh>(MeshBuilder().RoundedBox({0.7f, 0.5f, 0.7f}, 0.1f, 2, Vec4(1)).Build());
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 100; ++i) {
        const int column = i % 10, row = i / 10;
        // The columns run from x = -4.05 to 4.05 and the rows from z = -3.0 to 5.1. A spacing of
        // 0.9 leaves 0.2 between boxes 0.7 wide.
        MeshRenderer* renderer = Add("Box", box, {(column - 4.5f) * 0.9f, 0.25f, row * 0.9f - 3.0f});
        // Each its own tint: the tints travel with the instances.
        renderer->SetColor(column % 2 == 0 ? Vec4(1, 0.2f, 0.2f, 1) : Vec4(0.2f, 0.3f, 1, 1));
        boxes.push_back(renderer);
    }
    Render("batched-boxes");
    // One draw for the ground, one for the boxes, one for all shadows.
    EXPECT_LE(renderer->Stats().drawCalls, 3u);
    EXPECT_GE(renderer->Stats().triangles, 100 * box->TriangleCount());
    for (int i : {13, 14, 44, 45, 96, 97}) {
        SCOPED_TRACE(i);
        const Rgb c = AtWorld(boxes[size_t(i)]->GetTransform().Position() + Vec3(0, 0.25f, 0));
        // Rows hold ten boxes, so an index is even exactly when its column is: box 44 is in column
        // 4 and red, box 13 in column 3 and blue.
        if (i % 2 == 0)
            EXPECT_GT(c.r, c.b + 60) << c;
        else
            EXPECT_GT(c.b, c.r + 60) << c;
    }
    // A hidden renderer leaves the batch.
    boxes[45]->SetEnabled(false);
    Render("batched-boxes-one-hidden");
    const Rgb gap = AtWorld(boxes[45]->GetTransform().Position() + Vec3(0, 0.25f, 0));
    EXPECT_LT(std::abs(gap.r - gap.b), 40) << "the ground shows where it was: " << gap;
}

TEST_F(RenderTest, StillRenderersDrawFromOneBufferWithTheSamePixelsAndLeaveItWhenTheyMove) {
    MakeCamera();
    AddGround();
    auto box = std::make_shared<Mesh>(MeshBuilder().RoundedBox({0.7f, 0.5f, 1.4f}, 0.1f, 2, Vec4(1)).Build());
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 3; ++i) {
        MeshRenderer* renderer = Add("Box", box, {i * 1.5f - 1.5f, 0.25f, 0.0f});
        // The turns are 7, 27 and 47 degrees and the heights 1, 1.3 and 1.6 times the mesh's. With
        // a different pose and tint for each box, a merged buffer that got a transform or colour
        // wrong would fail the exact pixel comparison.
        renderer->GetTransform().SetEulerAngles({0, 20.0f * float(i) + 7.0f, 0});
        renderer->GetTransform().SetLocalScale({1.0f, 1.0f + 0.3f * float(i), 1.0f});
        renderer->SetColor(Vec4(1, 0.2f + 0.3f * float(i), 0.2f, 1));
        boxes.push_back(renderer);
    }
    // The first frame draws each mesh's renderers instanced; from the second they rest.
    Render("resting-first");
    const Bitmap drawnOnTheirOwn = frame;
    const uint32_t instancedDraws = renderer->Stats().drawCalls;
    Render("resting-still");
    EXPECT_TRUE(frame.rgba == drawnOnTheirOwn.rgba) << "the merged buffer draws the very same pixels";
    EXPECT_LT(renderer->Stats().drawCalls, instancedDraws) << "ground and boxes in one draw";

    // The middle box moves: it leaves the buffer and is drawn once, where it is now.
    const Vec3 from = boxes[1]->GetTransform().Position();
    // A shift of 2.5 is more than the box's length of 1.4, so the old and new places do not
    // overlap and each can be checked alone.
    const Vec3 to = from + Vec3(0, 0, 2.5f);
    boxes[1]->GetTransform().SetPosition(to);
    Render("resting-one-moved");
    const Bitmap moved = frame;
    const Rgb left = AtWorld(from + Vec3(0, 0.25f, 0));
    EXPECT_LT(std::abs(left.r - left.b), 40) << "no copy stays behind: " << left;
    const Rgb arrived = AtWorld(to + Vec3(0, 0.25f, 0));
    EXPECT_GT(arrived.r, arrived.b + 60) << arrived;
    // Stopped, it joins the others again, on the same pixels.
    Render("resting-one-stopped");
    // The pose is the same as in the frame before, so joining the buffer again must not alter a
    // single pixel.
    EXPECT_TRUE(frame.rgba == moved.rgba);
}

TEST_F(RenderTest, MorphWeightsChangeTheDrawnShape) {
    MakeCamera();
    AddGround();
    Mesh mesh = MeshBuilder().Box({1, 1, 1}, {0.9f, 0.6f, 0.1f, 1}).Build();
    std::vector<Vec3> stretch(mesh.VertexCount(), Vec3(0.0f));
    // Only vertices above the box's middle are lifted, by 2. With the object at y = 0.5, full
    // weight raises the top from 1.0 to 3.0 while the base stays on the ground. The offsets are in
    // vertex order, one for each vertex.
    for (size_t i = 0; i < mesh.VertexCount(); ++i)
        if (mesh.positions[i].y > 0) stretch[i] = Vec3(0, 2, 0);
    mesh.AddMorphTarget("Stretch", stretch);
    auto shared = std::make_shared<Mesh>(std::move(mesh));
    Object* object = GetScene().CreateObject("Tower");
    object->GetTransform().SetPosition({0, 0.5f, 0});
    auto* tower = object->AddComponent<MorphMeshRenderer>();
    tower->SetMesh(shared);
    // A second renderer of the same mesh stays as it is.
    Add("Block", shared, {2.0f, 0.5f, 0});

    Render("morph-rest");
    // This height is above the resting top at 1.0 and below the stretched one at 3.0, so the point
    // shows the background first and the tower's side afterwards.
    const Vec3 high{0, 2.4f, 0};
    const Rgb before = AtWorld(high);
    tower->SetWeight(0, 1.0f);
    Render("morph-stretched");
    const Rgb after = AtWorld(high);
    EXPECT_GT(after.r, 150) << after;
    EXPECT_LT(after.b, 60) << after;
    EXPECT_NE(before.b, after.b) << "the morph moved the top";
    const Rgb blockTop = AtWorld({2.0f, 2.4f, 0});
    EXPECT_GT(blockTop.b, 60) << "the other renderer of the mesh is not stretched: " << blockTop;
}

TEST_F(RenderTest, ARefinedBodyDrawsItsCoarseTrianglesUntilADentIsBlendedIn) {
    MakeCamera();
    Mesh body = MeshBuilder().RoundedBox({2, 1, 3}, 0.15f, 2, {0.9f, 0.2f, 0.2f, 1}).Build();
    DentOptions options;
    options.radius = 0.8f;
    options.depth = 0.4f;
    options.layout = DentLayout::Sides;
    AddDentTargets(body, body.LocalBounds(), options);
    // Without this difference the triangle counts below would be equal at rest and dented, and the
    // test could not tell the two index lists apart.
    ASSERT_LT(body.RestIndices().size(), body.indices.size());
    auto mesh = std::make_shared<const Mesh>(std::move(body));
    Object* object = GetScene().CreateObject("Car");
    object->GetTransform().SetPosition({0, 0.5f, 0});
    auto* car = object->AddComponent<MorphMeshRenderer>();
    car->SetMesh(mesh);
    // With no ground in the scene and no shadow cast, the triangle count is the body's alone and
    // can be compared exactly.
    car->SetCastShadow(false);

    Render("dent-rest");
    EXPECT_EQ(renderer->Stats().triangles, mesh->RestIndices().size() / 3);
    // The back faces the camera; its middle is where the dent goes deepest.
    const Vec3 dentCentre{0, 0.5f, -1.5f};
    const Rgb rest = AtWorld(dentCentre);
    ASSERT_TRUE(car->SetWeight("DentBack", 1.0f));
    Render("dent-back");
    EXPECT_EQ(renderer->Stats().triangles, mesh->TriangleCount()) << "a dent needs the refined triangles";
    const Rgb dented = AtWorld(dentCentre);
    // The same screen point is read before and after, and the difference is taken as absolute
    // because a dent may turn the surface towards the light or away from it.
    EXPECT_GT(std::abs(dented.Luminance() - rest.Luminance()), 8) << "the dent shades the back: " << rest << " " << dented;
    car->SetWeight("DentBack", 0.0f);
    Render("dent-rest-again");
    EXPECT_EQ(renderer->Stats().triangles, mesh->RestIndices().size() / 3);
    const Rgb again = AtWorld(dentCentre);
    EXPECT_TRUE(again.r == rest.r && again.g == rest.g && again.b == rest.b) << rest << " " << again;
}

// A scene at rest is kept after its first frame at rest: a frame that changes only the UI
// copies it (and gives the pixels a full draw gives); any change to what the scene is drawn
// from draws it again.
TEST_F(RenderTest, AStillSceneIsKeptUntilAnythingItIsDrawnFromChanges) {
    Camera* camera = MakeCamera();
    AddGround();
    // An explicit light gives the later light colour change something to act on.
    auto* light = GetScene().CreateObject("Light")->AddComponent<DirectionalLight>();
    MeshRenderer* box =
        Add("Box", std::make_shared<Mesh>(MeshBuilder().Box({1, 1, 1}, {0.9f, 0.15f, 0.1f, 1}).Build()), {-1, 0.5f, 0});
    MeshRenderer* other =
        Add("Other", std::make_shared<Mesh>(MeshBuilder().Box({1, 1, 1}, {0.2f, 0.3f, 0.9f, 1}).Build()), {1.2f, 0.5f, 0});
    Mesh stretchy = MeshBuilder().Box({1, 1, 1}, {0.9f, 0.6f, 0.1f, 1}).Build();
    std::vector<Vec3> stretch(stretchy.VertexCount(), Vec3(0.0f));
    for (size_t i = 0; i < stretchy.VertexCount(); ++i)
        if (stretchy.positions[i].y > 0) stretch[i] = Vec3(0, 1.5f, 0);
    stretchy.AddMorphTarget("Stretch", stretch);
    Object* towerObject = GetScene().CreateObject("Tower");
    towerObject->GetTransform().SetPosition({0, 0.5f, 2});
    auto* tower = towerObject->AddComponent<MorphMeshRenderer>();
    tower->SetMesh(std::make_shared<Mesh>(std::move(stretchy)));

    UiDrawList ui;
    AddRect(ui, nullptr, {20, 20}, {220, 120}, PackColor({1, 1, 0, 0.5f}));
    // Draws a frame; with `full`, as a frame of a moving scene would be.
    const auto draw = [&](bool full, Vec2i size) {
        // Dropping the kept scene forces a full draw, which is the reference the kept pixels are
        // compared with.
        if (full) renderer->ForgetKeptScene();
        renderer->RenderFrame(GetScene(), ui, size);
        Bitmap pixels;
        renderer->ReadPixels(pixels);
        return pixels;
    };
    // Two frames are needed: the first may still draw a change, the second is the first at rest
    // and is kept. The next draw can then copy it. This also restores the kept scene after a
    // forced full draw.
    const auto settle = [&] {
        draw(false, framebuffer);
        draw(false, framebuffer);
    };

    settle();
    ui.Clear();
    AddRect(ui, nullptr, {40, 40}, {300, 200}, PackColor({0, 1, 1, 0.5f}));
    const Bitmap kept = draw(false, framebuffer);
    EXPECT_TRUE(renderer->KeptSceneLastFrame()) << "only the interface changed";
    EXPECT_EQ(kept.rgba, draw(true, framebuffer).rgba) << "the kept scene gives a full draw's pixels";
    frame = kept;
    TestSupport::SaveFrame(*renderer, frame, "kept-scene");

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The changes are not undone, so each one starts from the scene the previous ones left. Order
    // matters: the box has to be visible when it moves, and is disabled only later. Each change
    // must also alter some pixels, or the comparison of before and after fails.
    const Change changes[] = {
        {"a renderer moves", [&] { box->GetTransform().SetPosition({-1, 0.5f, 0.5f}); }},
        {"a tint", [&] { other->SetColor({0.5f, 1, 0.5f, 1}); }},
        {"a renderer's mesh", [&] { other->SetMesh(box->GetMesh()); }},
        {"a morph weight", [&] { tower->SetWeight(0, 1.0f); }},
        {"a renderer is disabled", [&] { box->SetEnabled(false); }},
        {"the light's colour", [&] { light->SetColor({1, 0.5f, 0.5f, 1}); }},
        {"the camera moves", [&] { camera->GetTransform().SetPosition({0.5f, 9, -9}); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        settle();
        const Bitmap before = draw(false, framebuffer);
        // Proves the scene was being kept just before the change, so the full draw that follows is
        // due to the change itself.
        ASSERT_TRUE(renderer->KeptSceneLastFrame());
        change.make();
        const Bitmap after = draw(false, framebuffer);
        EXPECT_FALSE(renderer->KeptSceneLastFrame());
        EXPECT_NE(before.rgba, after.rgba) << "the change shows";
        EXPECT_EQ(after.rgba, draw(true, framebuffer).rgba);
    }

    settle();
    // The scene has just settled and nothing in it changes, so the narrower size is the sole
    // reason to draw again.
    draw(false, {framebuffer.x - 8, framebuffer.y});
    EXPECT_FALSE(renderer->KeptSceneLastFrame()) << "another framebuffer size";
}

// Asked for samples, the scene is drawn multisampled and resolved onto the window: edges blend
// with what is behind them, surfaces keep their colours, and a still scene is kept as well.
TEST_F(RenderTest, AMultisampledSceneResolvesWithSmoothEdges) {
    MakeCamera();
    AddGround();
    Add("Box", std::make_shared<Mesh>(MeshBuilder().Box({1, 1, 1}, {0.9f, 0.15f, 0.1f, 1}).Build()), {0, 0.5f, 0});
    UiDrawList ui;
    AddRect(ui, nullptr, {20, 20}, {220, 120}, PackColor({1, 1, 0, 1}));
    Render("single-sampled", ui);
    const Bitmap single = frame;

    // A second renderer draws into the same window with 4 samples, since the suite's own window
    // has none. It is local, so it is destroyed while the App and its window still exist.
    GlRenderer sampled(4);
    const auto draw = [&] {
        sampled.RenderFrame(GetScene(), ui, framebuffer);
        // Reading into the fixture's `frame` lets At work on this renderer's output too.
        sampled.ReadPixels(frame);
    };
    draw();
    TestSupport::SaveFrame(sampled, frame, "multisampled");
    const Bitmap multi = frame;
    const Rgb yellow = At({70, 70});
    EXPECT_TRUE(yellow.r == 255 && yellow.g == 255 && yellow.b == 0) << "the interface over the resolved scene: " << yellow;
    const Vec3 centre = Camera::Main()->WorldToScreenPoint({0, 1.0f, 0});
    // At reads from `frame`, so the two captures are swapped in turn to read the same point, the
    // middle of the box's top face, from each.
    frame = single;
    const Rgb singleTop = At(Vec2(centre));
    frame = multi;
    const Rgb multiTop = At(Vec2(centre));
    EXPECT_TRUE(multiTop.r == singleTop.r && multiTop.g == singleTop.g && multiTop.b == singleTop.b)
        << "inside a face all samples agree: " << multiTop << " against " << singleTop;
    const auto colours = [](const Bitmap& bitmap) {
        std::set<uint32_t> seen;
        // Packs red, green and blue into one number and ignores alpha, so the set's size is the
        // number of distinct colours. Blended edge pixels add new ones.
        for (size_t i = 0; i + 3 < bitmap.rgba.size(); i += 4)
            seen.insert(uint32_t(bitmap.rgba[i]) | uint32_t(bitmap.rgba[i + 1]) << 8 | uint32_t(bitmap.rgba[i + 2]) << 16);
        return seen.size();
    };
    EXPECT_GT(colours(multi), colours(single) + 20) << "edges blend between the colours either side";

    // The second frame without a change lets the scene be kept; the quad added next changes the
    // interface alone, so the third can copy the scene.
    draw();
    AddRect(ui, nullptr, {40, 300}, {300, 400}, PackColor({0, 1, 1, 0.5f}));
    draw();
    EXPECT_TRUE(sampled.KeptSceneLastFrame());
    const Bitmap kept = frame;
    sampled.ForgetKeptScene();
    draw();
    EXPECT_EQ(kept.rgba, frame.rgba) << "the kept scene gives a full draw's pixels";
}

TEST_F(RenderTest, LostResourcesAreRebuilt) {
    MakeCamera();
    AddGround();
    Add("Box", std::make_shared<Mesh>(MeshBuilder().Box({1, 1, 1}, {0.3f, 0.9f, 0.9f, 1}).Build()), {0, 0.5f, 0});
    Render("before-loss");
    const Bitmap before = frame;
    renderer->InvalidateResources();
    Render("after-loss");
    EXPECT_EQ(before.rgba, frame.rgba);
    // The ground's mesh and the box's are each uploaded once after the loss.
    EXPECT_EQ(renderer->CachedMeshCount(), 2u);
}

TEST_F(RenderTest, WithoutACameraOnlyTheInterfaceDraws) {
    AddGround();
    UiDrawList ui;
    AddRect(ui, nullptr, {0, 0}, {50, 50}, PackColor({0, 1, 0, 1}));
    Render("no-camera", ui);
    // The ground is in the scene but is not drawn without a camera, so the one call is the quad's.
    // The dark pixel checked below lies outside that quad.
    EXPECT_EQ(renderer->Stats().drawCalls, 1u);
    EXPECT_EQ(At({25, 25}).g, 255);
    EXPECT_LT(At({300, 500}).Luminance(), 40);
}

}  // namespace
}  // namespace Engine
