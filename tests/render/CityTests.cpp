// The upgrade city in a real window: the badge on the city button, the street as it opens, a slot
// focused with the panel up, and the hospital once bought with its first ambulance; then the
// first visit's tutorial fingers, on the plot, on the buy button and back on the plot after
// leaving it; saved as screenshots/city-*.png and checked where the panel puts its buttons and
// where the fingers point.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GameBoot.h"
#include "core/PrefsBrain.h"
#include "engine/app/App.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/time/DateTime.h"
#include "engine/time/WallClock.h"
#include "engine/ui/RectTransform.h"
#include "support/Pixels.h"
#include "support/TestSupport.h"
#include "support/WindowApp.h"
#include "upgrade/BuildSlot.h"
#include "upgrade/MoneyBrain.h"
#include "upgrade/UpgradeBrain.h"
#include "upgrade/UpgradeSceneCamera.h"
#include "upgrade/UpgradeTutorial.h"

namespace Quillmoor::Core::Upgrade {
namespace {

using TestSupport::Rgb;

class CityRenderTest : public ::testing::Test {
public:
    void SetUp() override {
        std::string whyNot;
        app = TestSupport::OpenWindowApp("Siren Grid city", TestSupport::GameDataFolder(), user.Path(), &whyNot);
        ASSERT_TRUE(app) << "cannot open a window: " << whyNot;
        renderer = dynamic_cast<Engine::GlRenderer*>(&app->GetRenderer());
        ASSERT_TRUE(renderer);
    }
    void Capture(const std::string& name) {
        renderer->RenderFrame(app->GetScene(), app->GetUiDrawList(), app->GetPlatform().FramebufferSize());
        TestSupport::SaveFrame(*renderer, frame, "city-" + name);
    }
    Rgb At(Engine::Vec2 screen) const { return TestSupport::PixelAt(frame, screen); }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) app->Frame();
    }

    TestSupport::TempFolder user{"city-screens"};
    std::unique_ptr<Engine::App> app;
    Engine::GlRenderer* renderer = nullptr;
    Engine::Bitmap frame;
};

TEST_F(CityRenderTest, TheStreetThePanelAndABoughtHospital) {
    PrefsBrain::SetLevelNumber(3);  // the city button shows from level number 3 on
    BootGame(*app);
    Step(5);
    Money::MoneyBrain::Instance()->ChangeMoney(400.0f);
    UpgradeBrain& brain = *UpgradeBrain::Instance();
    Step(2);
    Capture("badge");
    // The badge sits on the city button's top right corner, red.
    const Engine::UiRect badge = brain.upgradeNotificationBadge->GetComponent<Engine::RectTransform>()->ScreenRect();
    const Rgb red = At(badge.Center() + Engine::Vec2(0, badge.size.y * 0.3f));
    EXPECT_GT(red.r, red.g + 80);
    brain.SetActiveUpgradeScene(true);
    Step(40);
    Capture("street");
    EXPECT_NE(At({frame.width * 0.5f, frame.height * 0.6f}).b, At({frame.width * 0.5f, frame.height * 0.2f}).b)
        << "sky above, street below";

    auto* hospital = dynamic_cast<BuildSlot*>(brain.buildSlots[0].Get());
    ASSERT_TRUE(hospital);
    brain.upgradeSceneCamera->FocusInToBuild(*hospital);
    Step(40);
    Capture("panel");
    // The building's buy button is green (the balance covers it), the vehicle's grey.
    const Rgb buy = At(brain.buildButton->GetObject().GetComponent<Engine::RectTransform>()->ScreenRect().min + Engine::Vec2(12, 30));
    EXPECT_GT(buy.g, buy.r + 40);
    const Rgb grey = At(brain.vehicleButton->GetObject().GetComponent<Engine::RectTransform>()->ScreenRect().min + Engine::Vec2(12, 30));
    EXPECT_NEAR(grey.r, grey.g, 12);

    brain.UpgradeBuild();
    Step(100);
    Money::MoneyBrain::Instance()->ChangeMoney(300.0f);
    brain.UpgradeVehicle();
    Step(60);
    Capture("hospital");
    EXPECT_EQ(hospital->CurrentBuildLevel(), 1);
    EXPECT_EQ(hospital->CurrentVehicleCount, 1);

    // Two hours later the income is claimed: the coins burst from the bubble towards the balance.
    Engine::WallClock::SetOverride(Engine::WallClock::NowUtcTicks());
    hospital->StampLastClaim();
    Engine::WallClock::Advance(2 * Engine::DateTime::TICKS_PER_HOUR);
    brain.SetFocusOutFromBuildSlot();
    brain.upgradeSceneCamera->GoToStartPos();
    Step(40);
    hospital->ToggleRewardUI();
    Step(2);
    hospital->Claim();
    Step(20);
    Capture("claim");
    EXPECT_GT(brain.CoinEffect()->ParticlesInFlight(), 0);
    Engine::WallClock::ClearOverride();
}

// Each finger's tip (its pivot) is on what it asks for, and the finger is drawn there: the pixel
// just below the tip is its skin.
TEST_F(CityRenderTest, TheFirstVisitsFingersSitOnWhatTheyPointAt) {
    // The third level, where the city button first shows, and its own board (no board tutorial).
    app->GetPrefs().SetInt(PrefsBrain::KEY_LEVELINDEX, 2);
    PrefsBrain::SetLevelNumber(3);
    BootGame(*app);
    Step(5);
    Money::MoneyBrain::Instance()->ChangeMoney(400.0f);
    UpgradeBrain& brain = *UpgradeBrain::Instance();
    auto* tutorial = app->GetScene().FindObjectOfType<UpgradeTutorial>();
    ASSERT_TRUE(tutorial);
    Engine::Object& tapFinger = *tutorial->step1Finger;
    Engine::Object& buyFinger = *tutorial->step2Finger;
    UpgradeSceneCamera& camera = *brain.upgradeSceneCamera;
    auto* hospital = dynamic_cast<BuildSlot*>(brain.buildSlots[0].Get());
    ASSERT_TRUE(hospital);
    const auto tip = [](const Engine::Object& finger) {
        return finger.GetComponent<Engine::RectTransform>()->ScreenPosition();
    };
    const auto skinBelow = [&](const Engine::Object& finger) {
        const Rgb skin = At(tip(finger) - Engine::Vec2(0, 6));
        return skin.r >= 240 && skin.b >= 170 && skin.r >= skin.b + 12;
    };
    const auto onPlot = [&] {
        Engine::RaycastHit hit;
        return tapFinger.ActiveInHierarchy() &&
               Engine::Physics::RaycastFromScreen(*camera.camera, tip(tapFinger), Engine::Physics::INFINITE_DISTANCE,
                                                  camera.buildSlotMask.value, hit) &&
               hit.object.Get() == &hospital->GetObject() && skinBelow(tapFinger);
    };

    brain.SetActiveUpgradeScene(true);
    Step(40);
    Capture("first-visit-1-plot");
    EXPECT_TRUE(onPlot());
    EXPECT_FALSE(buyFinger.ActiveInHierarchy());

    camera.FocusInToBuild(*hospital);
    Step(40);
    Capture("first-visit-2-panel");
    EXPECT_FALSE(tapFinger.ActiveInHierarchy());
    ASSERT_TRUE(buyFinger.ActiveInHierarchy());
    EXPECT_TRUE(brain.buildButton->GetObject().GetComponent<Engine::RectTransform>()->ContainsScreenPoint(tip(buyFinger)));
    EXPECT_TRUE(skinBelow(buyFinger));

    camera.FocusOutToBuild();
    Step(40);
    Capture("first-visit-3-left");
    EXPECT_FALSE(buyFinger.ActiveInHierarchy());
    EXPECT_TRUE(onPlot());
}

}  // namespace
}  // namespace Quillmoor::Core::Upgrade
