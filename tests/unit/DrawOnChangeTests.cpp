// A frame is drawn only when it would look different: a still scene draws nothing, each kind of
// change draws the next frame (and a write of the value already there draws none), whatever
// runs (a tween, a clip, an animator, a routine, particles) draws every frame it moves unless it
// says it shows nothing, and the desktop loop waits for input once nothing was drawn for a
// second. All on the headless app's 1/60 s clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiParticles.h"
#include "support/TestSupport.h"
#include "support/UiFixture.h"

namespace Engine {
namespace {

using TestSupport::GameDataFolder;
using TestSupport::UiTest;

Routine Frames(int count) {
    for (int i = 0; i < count; ++i) co_await NextFrame();
}

Routine Pause(double seconds) { co_await Wait(seconds); }

// Quits the app after so many frames: the loop's waits can then be read off the platform.
class QuitAfter : public Component {
public:
    int frames = 0;
    void Update() override {
        if (--frames <= 0) App::Current().Quit();
    }
};

// A camera and a box, and a canvas with a label, a bar and a button over them, still.
class DrawOnChangeTest : public UiTest {
protected:
    DrawOnChangeTest() { Build(); }

    // A fresh app with the scene, for each case of a table.
    void Fresh() {
        app.reset();
        app = std::make_unique<HeadlessApp>(TestSupport::HeadlessOptions(GameDataFolder(), folder.Path() / "user"));
        Build();
    }
    // How many frames the next `frames` frames draw.
    uint64_t Drawn(int frames) {
        const uint64_t before = App().DrawnFrameCount();
        App().Step(frames);
        return App().DrawnFrameCount() - before;
    }

    struct Case {
        const char* name;
        std::function<void()> change;
        uint64_t drawn;  // in the frames after it
    };
    // Each case on a fresh still scene: its change, then so many frames drawn of the next
    // `frames`, and none in the second after.
    void Check(const std::vector<Case>& cases, int frames) {
        for (const Case& c : cases) {
            Fresh();
            ASSERT_EQ(Drawn(10), 0u) << c.name << ": the scene was not still";
            c.change();
            EXPECT_EQ(Drawn(frames), c.drawn) << c.name;
            EXPECT_EQ(Drawn(60), 0u) << c.name << ": it goes on drawing";
        }
    }

    Camera* camera = nullptr;
    Object* box = nullptr;
    MeshRenderer* paint = nullptr;
    Text* label = nullptr;
    Image* bar = nullptr;
    Button* button = nullptr;

private:
    void Build() {
        Object* eye = App().GetScene().CreateObject("Camera");
        eye->SetTag(Camera::MAIN_CAMERA_TAG);
        camera = eye->AddComponent<Camera>();
        eye->GetTransform().SetPosition({0, 5, -10});
        box = App().GetScene().CreateObject("Box");
        paint = box->AddComponent<MeshRenderer>();
        App().GetScene().CreateObject("Body", box)->GetTransform().SetLocalPosition({0, 0.5f, 0});
        Object* canvas = MakeCanvas();
        label = MakeBox(canvas, "Label", {0, 600}, {800, 120})->GetObject().AddComponent<Text>();
        label->text = "Level 4";
        bar = MakeImage(canvas, "Bar", {0, 400}, {600, 60});
        bar->type = ImageType::Filled;
        button = MakeBox(canvas, "Button", {0, -400}, {300, 120})->GetObject().AddComponent<Button>();
        button->GetObject().AddComponent<Image>();
        App().Step(2);
    }
};

TEST_F(DrawOnChangeTest, AStillSceneDrawsNothing) {
    EXPECT_EQ(Drawn(120), 0u);
}

TEST_F(DrawOnChangeTest, EachKindOfChangeDrawsTheNextFrameOnly) {
    Check({
        {"a transform moved", [this] { box->GetTransform().SetLocalPosition({1, 0, 0}); }, 1},
        {"a transform set where it is", [this] { box->GetTransform().SetLocalPosition({0, 0, 0}); }, 0},
        {"a transform given a new parent",
         [this] { box->GetTransform().Find("Body")->SetParent(nullptr, false); }, 1},
        {"a text changed", [this] { label->text = "Level 5"; }, 1},
        {"a text set to what it says", [this] { label->SetText("Level 4"); }, 0},
        {"a font size written", [this] { label->fontSize = 30; }, 1},
        {"an image's fill written", [this] { bar->fillAmount = 0.5f; }, 1},
        {"an image's sprite", [this] { bar->SetSprite("Coin"); }, 1},
        {"a colour through its tint", [this] { label->SetColor({1, 0, 0, 1}); }, 1},
        {"a layout size", [this] { bar->GetRectTransform()->SetSizeDelta({500, 60}); }, 1},
        {"a layout set as it is", [this] { bar->GetRectTransform()->SetSizeDelta({600, 60}); }, 0},
        {"a button no longer interactable", [this] { button->interactable = false; }, 1},
        {"a canvas sorted anew", [this] { label->GetRectTransform()->GetCanvas()->sortOrder = 3; }, 1},
        {"a graphic disabled", [this] { bar->SetEnabled(false); }, 1},
        {"a UI object hidden", [this] { label->GetObject().SetActive(false); }, 1},
        {"a mesh object hidden", [this] { box->SetActive(false); }, 1},
        {"a material's colour", [this] { paint->SetColor({0, 1, 0, 1}); }, 1},
        {"a material's colour as it is", [this] { paint->SetColor(Vec4(1.0f)); }, 0},
        {"a camera's field of view", [this] { camera->SetFieldOfView(40); }, 1},
        {"an object spawned", [this] { App().GetScene().CreateObject("New")->AddComponent<MeshRenderer>(); }, 1},
        {"an object destroyed", [this] { App().GetScene().Destroy(box); }, 1},
        {"the framebuffer resized", [this] { SetFramebuffer({720, 1280}); }, 1},
        {"a button held down", [this] {
             App().Headless().Press(button->GetObject().GetComponent<RectTransform>()->ScreenPosition());
         }, 1},
        {"a press on nothing", [this] { App().Headless().Press({5, 5}); }, 0},
    }, 1);
}

TEST_F(DrawOnChangeTest, WhatRunsDrawsEveryFrameItMovesAndNoneAfter) {
    // Drawn over the 2 s after each starts.
    Check({
        {"a 0.5 s tween", [this] { Tweens::MoveLocalX(box, 3.0f, 0.5f); }, 30},
        {"a tween of a plain value", [this] {
             static float shown = 0.0f;
             Tweens::Value<float>(box, [] { return shown; }, [](float v) { shown = v; }, 1.0f, 0.5f);
         }, 30},
        {"a tween that shows nothing", [this] {
             static float volume = 0.0f;
             Tweens::Value<float>(box, [] { return volume; }, [](float v) { volume = v; }, 1.0f, 0.5f).SetVisual(false);
         }, 0},
        // The frame it starts shows its start value, then 30 steps.
        {"a tween after a 1 s delay", [this] { Tweens::MoveLocalX(box, 3.0f, 0.5f).SetDelay(1.0f); }, 31},
        {"a delayed call", [this] { Tweens::DelayedCall(box, 0.5f, [] {}); }, 0},
        {"a routine of 10 frames", [this] { paint->StartRoutine(Frames(10)); }, 10},
        {"a routine that waits 1 s", [this] { paint->StartRoutine(Pause(1.0)); }, 2},
        {"a routine that shows nothing", [this] { paint->StartRoutine(Frames(10).SetVisual(false)); }, 0},
        {"a 0.4 s animator state", [this] {
             auto* animator = box->AddComponent<Animator>();
             animator->SetController("CarBump");
             App().Step();
             animator->Play("HitToFront");
         }, 24},
        {"a 1.2 s clip", [this] { label->GetObject().AddComponent<ClipPlayer>()->Play("EmojiPop"); }, 72},
        {"a burst of particles", [this] {
             auto* burst = bar->GetObject().AddComponent<UiParticles>();
             burst->duration = 0.5f;
             burst->durationSpread = 0.0f;
             burst->emitInterval = 0.0f;
             burst->Play();
         }, 30},
    }, 120);
}

TEST_F(DrawOnChangeTest, NothingIsDrawnWhileTheWindowIsNotShownAndTheFirstFrameShownIsDrawn) {
    App().Headless().SetShown(false);
    Tweens::MoveLocalX(box, 3.0f, 0.5f);
    EXPECT_EQ(Drawn(60), 0u);
    App().Headless().SetShown(true);
    EXPECT_EQ(Drawn(10), 1u);
    App().SetDrawEveryFrame(true);
    EXPECT_EQ(Drawn(10), 10u) << "drawn whether it changed or not";
}

TEST_F(DrawOnChangeTest, TheLoopWaitsForInputOnceNothingWasDrawnForASecondAndWakesForTheNextTimer) {
    // A delayed call 3 s from now; the loop runs 4 s. The headless platform's waits take no time:
    // each frame is 1/60 s whatever the loop asks.
    Tweens::DelayedCall(box, 3.0f, [] {});
    box->AddComponent<QuitAfter>()->frames = 240;
    App().Run();
    const std::vector<double>& waits = App().Headless().Waits();
    // The scene was drawn last at its first frame, 1/60 s; the loop runs frames 3 to 242. Those
    // up to 1 s after the drawn one run at the frame rate; after each of the others but the last
    // the loop waits, a quarter of a second at the most, less as the call comes near.
    ASSERT_EQ(waits.size(), 242u - 61u);
    std::vector<double> shorter;
    for (double wait : waits) {
        EXPECT_GT(wait, 0.0);
        EXPECT_LE(wait, 0.25);
        if (wait < 0.25) shorter.push_back(wait);
    }
    ASSERT_EQ(shorter.size(), 14u);
    for (size_t i = 0; i < shorter.size(); ++i)
        EXPECT_NEAR(shorter[i], double(14 - i) / 60.0, 1e-9) << "the wait " << i << " before the call";
}

}  // namespace
}  // namespace Engine
