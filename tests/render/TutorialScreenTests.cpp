// The tutorials' finger hint in a real window: the first level's first step mid-swipe
// (screenshots/tutorial-level1-step1.png) and the second level's step 4 after the bump, with
// its note that different cars only bump (screenshots/tutorial-level2-step4.png).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/LevelSenario.h"
#include "core/GameBoot.h"
#include "core/PrefsBrain.h"
#include "engine/anim/Animator.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/RectTransform.h"
#include "support/Pixels.h"
#include "support/TestSupport.h"
#include "support/WindowApp.h"

namespace GAME::Scripts {
namespace {

using TestSupport::Rgb;

class TutorialScreenTest : public ::testing::Test {
protected:
    void Start(int levelIndex) {
        std::string whyNot;
        app = TestSupport::OpenWindowApp("Siren Grid tutorial", world.DataFolder(), user.Path(), &whyNot);
        ASSERT_TRUE(app) << "cannot open a window: " << whyNot;
        renderer = dynamic_cast<Engine::GlRenderer*>(&app->GetRenderer());
        ASSERT_TRUE(renderer);
        app->GetPrefs().SetInt(Quillmoor::Core::PrefsBrain::KEY_LEVELINDEX, levelIndex);
        app->GetPrefs().SetInt(Quillmoor::Core::PrefsBrain::KEY_LEVELNUM, levelIndex + 1);
        Engine::Random::Seed(3);
        Quillmoor::Core::BootGame(*app);
        Frames(100);  // the ambulance's entry drive
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) app->Frame();
    }
    bool FramesUntilLine(const std::string& step) {
        const std::string line = "<color=purple>[Tutorial] " + step + "</color>";
        for (int i = 0; i < 240; ++i) {
            if (log.Contains(Engine::LogLevel::Info, line)) return true;
            app->Frame();
        }
        return false;
    }
    // The swipe the hint asks for, handed straight to the board (the window has no scripted finger).
    void Act(Engine::Vec2i car, Engine::Vec2i direction) {
        LevelSenario* senario = LevelSenario::Instance();
        senario->CheckCarAction(senario->firstArea->SlotAt(car)->myCar.Get(), direction);
    }
    void Capture(const std::string& name) {
        renderer->RenderFrame(app->GetScene(), app->GetUiDrawList(), app->GetPlatform().FramebufferSize());
        TestSupport::SaveFrame(*renderer, frame, name);
    }
    Engine::Vec2 OnScreen(const Engine::Vec3& world) const {
        return Engine::Vec2(Engine::Camera::Main()->WorldToScreenPoint(world, {frame.width, frame.height}));
    }
    Engine::Object& Hint() { return *app->GetScene().Find("TutorialHint"); }

    Engine::Log::Capture log;
    TestSupport::GameWorld world;
    TestSupport::TempFolder user{"tutorial-screen"};
    std::unique_ptr<Engine::App> app;
    Engine::GlRenderer* renderer = nullptr;
    Engine::Bitmap frame;
};

TEST_F(TutorialScreenTest, TheFingerPointsAtTheCarAndSwipesTheWayItShouldGo) {
    Start(0);
    ASSERT_TRUE(FramesUntilLine("Step 1 All Slots settet to busy"));
    Frames(40);  // 0.67 s into the gesture: pressed and half way across
    Capture("tutorial-level1-step1");

    // The finger's tip is drawn where the hint's tip is, which lies right of the car to swipe.
    Engine::Object* hint = app->GetScene().Find("TutorialHint");
    ASSERT_TRUE(hint);
    Engine::Object* tip = hint->FindInChildren("Tip");
    ASSERT_TRUE(tip);
    auto* finger = hint->FindInChildren("Finger")->GetComponent<Engine::RectTransform>();
    const Engine::Vec2 tipOnScreen = OnScreen(tip->GetTransform().Position());
    EXPECT_NEAR(finger->ScreenPosition().x, tipOnScreen.x, 1.0f);
    EXPECT_NEAR(finger->ScreenPosition().y, tipOnScreen.y, 1.0f);
    const Engine::Vec3 car = LevelSenario::Instance()->firstArea->SlotAt({1, 3})->GetTransform().Position();
    EXPECT_GT(tipOnScreen.x, OnScreen(car).x + 10.0f) << "moving right";
    // Just below the fingertip: the finger's skin.
    const Rgb skin = TestSupport::PixelAt(frame, tipOnScreen + Engine::Vec2(0, -20));
    EXPECT_GT(skin.r, 200);
    EXPECT_GT(skin.r, skin.b + 40) << skin;
    // The arrow floats above the car, pointing right, in yellow.
    const Rgb arrow = TestSupport::PixelAt(frame, OnScreen(car + Engine::Vec3(1.0f, 1.9f, 0.0f)));
    EXPECT_GT(arrow.r, 180);
    EXPECT_GT(arrow.g, 150);
    EXPECT_LT(arrow.b, 120) << arrow;
}

TEST_F(TutorialScreenTest, AfterTheBumpTheSecondTutorialSaysWhy) {
    Start(1);
    ASSERT_TRUE(FramesUntilLine("Step 1 Executed"));
    Act({1, 3}, {1, 0});
    ASSERT_TRUE(FramesUntilLine("Step 2 Executed"));
    Frames(40);
    Act({1, 2}, {-1, 0});
    ASSERT_TRUE(FramesUntilLine("Step 3 Executed"));
    Frames(40);
    Act({1, 1}, {1, 0});
    ASSERT_TRUE(FramesUntilLine("Step 4 Executed"));
    Frames(40);
    Capture("tutorial-level2-step4");
    Engine::Object* wrong = app->GetScene().Find("Wrong");
    ASSERT_TRUE(wrong);
    EXPECT_TRUE(wrong->ActiveInHierarchy());
    EXPECT_TRUE(Hint().GetComponent<Engine::Animator>()->IsInState("Step4"));
}

}  // namespace
}  // namespace GAME::Scripts
