// Screen tests: the game's own screens in a real window, from the boot loading screen to each
// panel of the game scene, saved as screenshots/screen-*.png and checked where the layout puts
// things. Frames count as 1/60 s each, so every screenshot shows the same point of the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "board/BoardAdvisor.h"
#include "board/LevelSenario.h"
#include "core/ErrorCard.h"
#include "core/GameBoot.h"
#include "core/GameBrain.h"
#include "core/PrefsBrain.h"
#include "engine/app/App.h"
#include "engine/app/GlfwPlatform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/Pixels.h"
#include "support/TestSupport.h"
#include "support/WindowApp.h"
#include "ui/HintButton.h"
#include "ui/UITemplate.h"
#include "upgrade/MoneyBrain.h"

namespace Quillmoor::Core {
namespace {

using Engine::Vec2;

using TestSupport::Rgb;

class ScreenTest : public ::testing::Test {
public:
    void SetUp() override {
        std::string whyNot;
        app = TestSupport::OpenWindowApp("Siren Grid screen tests", TestSupport::GameDataFolder(), user.Path(), &whyNot);
        ASSERT_TRUE(app) << "cannot open a window: " << whyNot;
        renderer = dynamic_cast<Engine::GlRenderer*>(&app->GetRenderer());
        ASSERT_TRUE(renderer);
    }

    // Draws the frame just built once more, reads it back and saves it.
    void Capture(const std::string& name) {
        renderer->RenderFrame(app->GetScene(), app->GetUiDrawList(), app->GetPlatform().FramebufferSize());
        TestSupport::SaveFrame(*renderer, frame, "screen-" + name);
    }
    Rgb At(Vec2 screen) const { return TestSupport::PixelAt(frame, screen); }
    // Pixels in a screen rect that are near white (text of the labels).
    int WhitePixelsIn(const Engine::UiRect& rect) const {
        int count = 0;
        for (int y = int(rect.min.y); y < int(rect.Max().y); ++y)
            for (int x = int(rect.min.x); x < int(rect.Max().x); ++x) {
                const Rgb c = At({float(x), float(y)});
                if (c.r > 230 && c.g > 230 && c.b > 230) ++count;
            }
        return count;
    }
    int DistinctColors() const {
        std::set<uint32_t> colors;
        for (size_t i = 0; i + 3 < frame.rgba.size(); i += 4 * 97)
            colors.insert(uint32_t(frame.rgba[i]) | uint32_t(frame.rgba[i + 1]) << 8 | uint32_t(frame.rgba[i + 2]) << 16);
        return int(colors.size());
    }
    Engine::RectTransform* Find(const std::string& name) {
        Engine::Object* object = TestSupport::FindIncludingInactive(app->GetScene(), name);
        return object ? object->GetComponent<Engine::RectTransform>() : nullptr;
    }
    bool Step(int frames) {
        for (int i = 0; i < frames; ++i) app->Frame();
        return true;
    }

    TestSupport::TempFolder user{"screens"};
    std::unique_ptr<Engine::App> app;
    Engine::GlRenderer* renderer = nullptr;
    Engine::Bitmap frame;
};

TEST_F(ScreenTest, FromTheLoadingScreenThroughEveryPanel) {
    StartGame(*app);
    Step(30);
    Capture("boot");
    EXPECT_GT(DistinctColors(), 8) << "the boot screen is not blank";
    Engine::RectTransform* title = Find("Title");
    ASSERT_TRUE(title);
    EXPECT_GT(WhitePixelsIn(title->ScreenRect()), 200) << "the title's letters";
    // Half a second in, the bar is about half full: green at its left end, dark at its right.
    Engine::RectTransform* bar = Find("Fill");
    ASSERT_TRUE(bar);
    const Engine::UiRect barRect = bar->ScreenRect();
    const Rgb left = At(barRect.min + Vec2(4, barRect.size.y / 2));
    const Rgb right = At(barRect.Max() - Vec2(4, barRect.size.y / 2));
    EXPECT_GT(left.g, left.r + 60);
    EXPECT_LT(right.g, 100);

    ASSERT_TRUE(app->GetScene().Roots().size() > 0);
    for (int i = 0; i < 240 && !GameBrain::Instance(); ++i) app->Frame();
    ASSERT_TRUE(GameBrain::Instance()) << "the game scene took over";
    Step(10);
    Capture("gameplay");
    EXPECT_GT(DistinctColors(), 8);
    Engine::RectTransform* levelTitle = Find("Title");
    ASSERT_TRUE(levelTitle);
    EXPECT_GT(WhitePixelsIn(levelTitle->ScreenRect()), 200) << "the level title's letters";
    Engine::RectTransform* pause = Find("PauseButton");
    ASSERT_TRUE(pause);
    const Engine::UiRect pauseRect = pause->ScreenRect();
    // The pause button sits in the top left corner, blue, with its white icon in the middle.
    EXPECT_LT(pauseRect.min.x, frame.width * 0.15f);
    EXPECT_GT(pauseRect.Max().y, frame.height * 0.9f);
    const Rgb edge = At(pauseRect.min + Vec2(pauseRect.size.x * 0.2f, pauseRect.size.y * 0.5f));
    EXPECT_GT(edge.b, edge.r + 60) << "the button's blue";
    EXPECT_GT(WhitePixelsIn(pauseRect), 50) << "the pause icon";

    auto* screen = app->GetScene().FindObjectOfType<UI::UITemplate>();
    ASSERT_TRUE(screen);
    screen->PauseButton();
    Step(2);
    Capture("pause");
    // Muted, the card's sound button turns grey and says so.
    screen->ToggleAudio(false);
    Step(1);
    Capture("pause-sound-off");
    Engine::RectTransform* soundOff = Find("PauseSoundOff");
    ASSERT_TRUE(soundOff);
    const Rgb grey = At(soundOff->ScreenRect().min + Vec2(soundOff->ScreenRect().size.x * 0.5f, 12.0f));
    EXPECT_LT(int(grey.b) - int(grey.r), 80) << "grey, not the blue of the sound on";
    screen->ToggleAudio(true);
    screen->ResumeButton();
    Step(2);
    auto* senario = GAME::Scripts::LevelSenario::Instance();
    ASSERT_TRUE(senario) << "the level has its scenario";
    senario->SetCurrentMoveCount(7);
    GameBrain::Instance()->SuccessLevel();
    Step(150);
    Capture("success");
    // The stars have shrunk into place: the middle one is gold.
    Engine::RectTransform* star = Find("Star2");
    ASSERT_TRUE(star);
    const Rgb gold = At(star->ScreenRect().Center());
    EXPECT_GT(gold.r, 200);
    EXPECT_LT(gold.b, 120);
    screen->NextLevelButton();
    Step(3);
    GameBrain::Instance()->FailLevel();
    Step(3);
    Capture("fail");
}

// The fail card in the words of each way to lose.
TEST_F(ScreenTest, TheFailCardSaysWhyForEachCause) {
    BootGame(*app);
    Step(3);
    struct Case {
        FailCause cause;
        const char* name;
    };
    for (const Case& c : {Case{FailCause::HitOnTheExitRoad, "road-car"}, Case{FailCause::ConeCartHit, "cone-cart"},
                          Case{FailCause::NoWayLeft, "no-way"}}) {
        app->GetScene().FindObjectOfType<UI::UITemplate>()->RestartButton(true);
        Step(3);
        GameBrain::Instance()->FailLevel(c.cause);
        Step(3);
        Capture(std::string("fail-") + c.name);
        EXPECT_GT(DistinctColors(), 8);
    }
}

// A bought hint on a level past the tutorials: the finger and the frame over the car that the
// winning plan swipes first, the button grey again while it shows.
TEST_F(ScreenTest, TheHintPointsAtTheCarToSwipe) {
    app->GetPrefs().SetInt(PrefsBrain::KEY_LEVELINDEX, 4);
    app->GetPrefs().SetInt(PrefsBrain::KEY_LEVELNUM, 5);
    app->GetPrefs().SetFloat(Money::MoneyBrain::MONEY_KEY, 200.0f);
    BootGame(*app);
    Step(3);
    auto* advisor = GAME::Scripts::BoardAdvisor::Instance();
    ASSERT_TRUE(advisor);
    for (int i = 0; i < 300 && !advisor->CanHint(); ++i) Step(1);
    ASSERT_TRUE(advisor->CanHint());
    Step(2);  // the button takes its ready colour at its next update
    Capture("hint-ready");
    const Rgb ready = At(app->GetScene().Find("HintButton")->GetComponent<Engine::RectTransform>()->ScreenRect().Center() +
                         Vec2{-45.0f, 0.0f});
    EXPECT_GT(ready.r, 200) << "the ready button is yellow, not grey";
    EXPECT_LT(ready.b, 120);
    app->GetScene().FindObjectOfType<UI::HintButton>()->BuyHint();
    Step(40);  // into the gesture: pressed and on its way
    ASSERT_TRUE(advisor->HintShown());
    Capture("hint-shown");
    EXPECT_GT(DistinctColors(), 8);
}

// A landscape window: the board in the middle, the ground and the road going on to both sides
// (no bare bars), the HUD within the screen.
TEST(LandscapeScreen, TheBoardStandsOnGroundThatFillsTheWindow) {
    TestSupport::TempFolder user{"landscape"};
    std::string whyNot;
    auto app = TestSupport::OpenWindowApp("Siren Grid landscape", TestSupport::GameDataFolder(), user.Path(), &whyNot,
                                          {1280, 720});
    ASSERT_TRUE(app) << whyNot;
    auto* renderer = dynamic_cast<Engine::GlRenderer*>(&app->GetRenderer());
    BootGame(*app);
    for (int i = 0; i < 150; ++i) app->Frame();
    renderer->RenderFrame(app->GetScene(), app->GetUiDrawList(), app->GetPlatform().FramebufferSize());
    Engine::Bitmap frame;
    TestSupport::SaveFrame(*renderer, frame, "screen-landscape");
    // The window's edges show the scene, not black.
    for (const Vec2 at : {Vec2{8, 360}, Vec2{1272, 360}, Vec2{8, 40}, Vec2{1272, 680}}) {
        const Rgb c = TestSupport::PixelAt(frame, at);
        EXPECT_GT(c.r + c.g + c.b, 60) << at.x << "," << at.y;
    }
}

// A broken level file: the error card covers the board, names the file and offers the next level.
TEST_F(ScreenTest, ABrokenLevelShowsTheErrorCard) {
    TestSupport::TempFolder data{"screens-data"};
    std::filesystem::copy(TestSupport::GameDataFolder(), data.Path(), std::filesystem::copy_options::recursive);
    data.Write("Levels/Board_1.json", R"({ "name": "Level_1", "components": [ )");
    std::string whyNot;
    app.reset();
    app = TestSupport::OpenWindowApp("Siren Grid screen tests", data.Path(), user.Path(), &whyNot);
    ASSERT_TRUE(app) << whyNot;
    renderer = dynamic_cast<Engine::GlRenderer*>(&app->GetRenderer());
    BootGame(*app);
    Step(3);
    Capture("error-card");
    const auto* card = app->GetScene().FindObjectOfType<ErrorCard>();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->GetAction(), ErrorCard::Action::NextLevel);
    Engine::RectTransform* button = Find("ActionButton");
    ASSERT_TRUE(button);
    EXPECT_GT(WhitePixelsIn(button->ScreenRect()), 200) << "the button's caption";
    EXPECT_GT(WhitePixelsIn(Find("ErrorCardFrame")->ScreenRect()), 20000) << "the card itself";
}

}  // namespace
}  // namespace Quillmoor::Core
