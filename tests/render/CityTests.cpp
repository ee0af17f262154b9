// The upgrade city in a real window: the badge on the city button, the street as it opens, a slot
// focused with the panel up, and the hospital once bought with its first ambulance; then the
// first visit's tutorial fingers, on the plot, on the buy button and back on the plot after
// leaving it; the plots further along the street level by level, and its far end; saved as
// screenshots/city-*.png and checked where the panel puts its buttons, where the fingers point
// and that each level of a plot shows more than the last.
#include <gtest/gtest.h>

#include <cstdlib>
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
    void Draw() { renderer->RenderFrame(app->GetScene(), app->GetUiDrawList(), app->GetPlatform().FramebufferSize()); }
    // Into `frame`, without a screenshot.
    void Render() {
        Draw();
        renderer->ReadPixels(frame);
    }
    void Capture(const std::string& name) {
        Draw();
        TestSupport::SaveFrame(*renderer, frame, "city-" + name);
    }
    Rgb At(Engine::Vec2 screen) const { return TestSupport::PixelAt(frame, screen); }
    // Pixels of the street's view, between the top bar and the panel, that differ clearly from
    // `before`.
    int ChangedAboveThePanel(const Engine::Bitmap& before) const {
        int changed = 0;
        for (int y = frame.height * 12 / 100; y < frame.height * 58 / 100; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const uint8_t* a = frame.Pixel(x, y);
                const uint8_t* b = before.Pixel(x, y);
                if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 48) ++changed;
            }
        return changed;
    }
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

// The plots further along the street, bought level by level with a vehicle at each, seen
// zoomed in (city-<plot>-<level>.png): every level's building covers clearly more of the view of
// the bare plot than the one before. Then the far end of the street with all of them built (city-street-end.png).
TEST_F(CityRenderTest, TheNewPlotsGrowLevelByLevel) {
    app->GetPrefs().SetInt(PrefsBrain::KEY_LEVELINDEX, 2);
    PrefsBrain::SetLevelNumber(3);
    BootGame(*app);
    Step(5);
    UpgradeBrain& brain = *UpgradeBrain::Instance();
    UpgradeSceneCamera& camera = *brain.upgradeSceneCamera;
    brain.SetActiveUpgradeScene(true);
    Step(40);
    for (size_t i = 3; i < brain.buildSlots.size(); ++i) {  // past the hospital, police and fire
        auto* slot = dynamic_cast<BuildSlot*>(brain.buildSlots[i].Get());
        ASSERT_TRUE(slot);
        const std::string name(Engine::EnumName(slot->BuildType));
        camera.FocusInToBuild(*slot);
        Step(40);
        Render();
        const Engine::Bitmap bare = frame;
        int covered = 0;
        for (int level = 1; level <= 3; ++level) {
            Money::MoneyBrain::Instance()->ChangeMoney(100000.0f);
            brain.UpgradeBuild();
            Step(140);
            // Measured before this level's vehicle, so the building alone has to show a tenth more
            // (the vehicles shifting to the new places alone change far less).
            Render();
            const int now = ChangedAboveThePanel(bare);
            EXPECT_GT(now, covered + covered / 10) << name << " level " << level;
            covered = now;
            brain.UpgradeVehicle();
            Step(60);
            Capture(name + "-" + std::to_string(level));
            EXPECT_EQ(slot->CurrentBuildLevel(), level) << name;
            EXPECT_EQ(slot->CurrentVehicleCount, level) << name;
        }
        camera.FocusOutToBuild();
        Step(40);
    }
    brain.SetFocusOutFromBuildSlot();
    camera.GoToStartPos();
    Engine::Transform& view = camera.GetTransform();
    const Engine::Vec3 at = view.Position();
    view.SetPosition({camera.minMaxPositions.y - 7.0f, at.y, at.z});  // between the last two plots
    Step(2);
    Capture("street-end");
}

}  // namespace
}  // namespace Quillmoor::Core::Upgrade
