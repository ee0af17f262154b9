// The puzzle screen on the real game scene: panels following the states, the stars of a won
// level, the level titles in every label, the buttons, the city button and the emoji pop-ups,
// exact on the headless clock; clicks go through the real pointer path.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "board/LevelSenario.h"
#include "core/GameBrain.h"
#include "core/LevelBrain.h"
#include "core/PrefsBrain.h"
#include "core/Utilities.h"
#include "core/states/GamePlayState.h"
#include "core/states/MainMenuState.h"
#include "core/states/PauseState.h"
#include "emergency/SoundBrain.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/services/Analytics.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TestSupport.h"
#include "ui/UIBrain.h"
#include "ui/UITemplate.h"
#include "upgrade/MoneyBrain.h"
#include "upgrade/UpgradeBrain.h"

using namespace Quillmoor::Core;

namespace {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.Boot();
        world.App().Step(2);  // main menu, then gameplay
    }
    UI::UITemplate& Screen() { return *world.App().GetScene().FindObjectOfType<UI::UITemplate>(); }
    UI::UIBrain& Ui() { return *UI::UIBrain::Instance(); }
    GAME::Scripts::LevelSenario& Senario() { return *GAME::Scripts::LevelSenario::Instance(); }
    Engine::Object* Find(const std::string& name) { return TestSupport::FindIncludingInactive(world.App().GetScene(), name); }
    // Presses and releases the pointer on the middle of a UI object, as a finger would.
    void Tap(const std::string& name) {
        Engine::Object* object = Find(name);
        ASSERT_TRUE(object) << name;
        ASSERT_TRUE(object->GetComponent<Engine::RectTransform>()) << name;
        TestSupport::TapUi(world.App(), *object);
    }
    std::vector<std::string> ShownPanels() {
        std::vector<std::string> shown;
        for (const char* name : {"MainMenuPanel", "GameplayPanel", "PausePanel", "SuccessPanel", "FailPanel"})
            if (Find(name)->ActiveSelf()) shown.push_back(name);
        return shown;
    }
    const char* State() { return GameBrain::Instance()->GetStateBrain().CurrentState()->Name(); }

    TestSupport::GameWorld world;
};

using Panels = std::vector<std::string>;

TEST_F(ScreenTest, PanelsFollowTheStatesAndTheButtonsDriveThem) {
    EXPECT_EQ(ShownPanels(), Panels{"GameplayPanel"});
    EXPECT_TRUE(Find("DefaultPanel")->ActiveSelf());
    EXPECT_TRUE(Find("TapToPlay")->ActiveSelf()) << "the tutorial object of the settings' type";

    Tap("PauseButton");
    EXPECT_STREQ(State(), "PauseState");
    EXPECT_EQ(ShownPanels(), Panels{"PausePanel"});
    EXPECT_EQ(world.App().GetClock().TimeScale(), 0.0f);

    // Resume shows the gameplay panel at once, before the state is entered at the next tick.
    Screen().ResumeButton();
    EXPECT_EQ(ShownPanels(), Panels{"GameplayPanel"});
    world.App().Step();
    EXPECT_STREQ(State(), "GamePlayState");

    GameBrain::Instance()->FailLevel();
    world.App().Step();
    EXPECT_EQ(ShownPanels(), Panels{"FailPanel"});
    // "Try again" goes back through the main menu, which starts the reloaded level.
    Tap("RetryButton");
    EXPECT_STREQ(State(), "GamePlayState");
    EXPECT_EQ(ShownPanels(), Panels{"GameplayPanel"});

    GameBrain::Instance()->SuccessLevel();
    world.App().Step();
    EXPECT_EQ(ShownPanels(), Panels{"SuccessPanel"});
    Tap("NextButton");
    EXPECT_EQ(PrefsBrain::LevelNumber(), 2);
    EXPECT_EQ(ShownPanels(), Panels{"GameplayPanel"});
}

TEST_F(ScreenTest, ThePointerIsOverTheUIOnButtonsAndPanelsOnly) {
    using Quillmoor::Scripts::Utilities::Utilities;
    auto& headless = world.App().Headless();
    const Engine::Vec2 pause = Find("PauseButton")->GetComponent<Engine::RectTransform>()->ScreenRect().Center();
    const Engine::Vec2 board{270, 400};
    struct Case {
        Engine::Vec2 at;
        bool over;
    };
    for (const Case& c : {Case{pause, true}, Case{board, false}}) {
        headless.Move(c.at);
        world.App().Step();
        EXPECT_EQ(Utilities::IsPointerOverUIObject(), c.over) << c.at.x << "," << c.at.y;
    }
    // The pause panel's dimmed backdrop covers the board.
    Screen().PauseButton();
    world.App().Step();
    EXPECT_TRUE(Utilities::IsPointerOverUIObject());
}

TEST_F(ScreenTest, RestartWithoutTheMenuReloadsAndStaysInGameplay) {
    const Engine::Ref<Engine::Object> first = Level::LevelBrain::Instance()->currentLevelObject;
    Screen().PauseButton();
    world.App().Step();
    Tap("RestartButton");  // the pause panel's: RestartButton(false)
    EXPECT_FALSE(first) << "the level was replaced";
    EXPECT_TRUE(Level::LevelBrain::Instance()->currentLevelObject);
    EXPECT_STREQ(State(), "GamePlayState");
}

TEST_F(ScreenTest, StarsFollowTheShareOfMovesLeft) {
    struct Case {
        int movesLeft;  // of 15
        int stars;
    };
    // 9 of 15 is exactly 0.6 and gives two; 4.5 would be 0.3, so 0.3 itself is checked below.
    const Case cases[] = {{15, 3}, {10, 3}, {9, 2}, {5, 2}, {4, 1}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movesLeft);
        Screen().RestartButton(true);  // a new play for each case: a play is won only once
        world.App().Step(2);
        Senario().SetCurrentMoveCount(c.movesLeft);
        GameBrain::Instance()->SuccessLevel();
        world.App().Step();
        // Entered this frame: the first star has just begun to shrink, the others wait enlarged.
        EXPECT_GT(Find("Star1")->GetTransform().LocalScale().x, 2.8f);
        for (const char* name : {"Star2", "Star3"}) EXPECT_EQ(Find(name)->GetTransform().LocalScale(), Engine::Vec3(3.0f)) << name;
        world.App().StepSeconds(0.7 * c.stars + 0.05);
        for (int i = 0; i < 3; ++i) {
            Engine::Object* star = Find("Star" + std::to_string(i + 1));
            const bool shown = i < c.stars;
            EXPECT_EQ(star->GetTransform().LocalScale(), Engine::Vec3(shown ? 1.0f : 3.0f)) << i;
            EXPECT_EQ(star->GetComponent<Engine::Image>()->GetColor(), Engine::Vec4(shown ? 1.0f : 0.0f)) << i;
        }
    }
    EXPECT_EQ(UI::UITemplate::StarCount(0.6f), 2);
    EXPECT_EQ(UI::UITemplate::StarCount(0.3f), 1);
    EXPECT_EQ(UI::UITemplate::StarCount(0.61f), 3);
}

// A won play stays won: a second success (a late timer, a second contact) neither reports nor
// replays anything; entering the success state again (back from the city) starts the stars over.
TEST_F(ScreenTest, ASecondSuccessChangesNothingAndTheStarsStartOverOnlyWhenTheStateIsEnteredAgain) {
    Senario().SetCurrentMoveCount(15);
    GameBrain::Instance()->SuccessLevel();
    world.App().StepSeconds(0.9);  // the first star is in, the second on its way
    Engine::Object* second = Find("Star2");
    const float midway = second->GetTransform().LocalScale().x;
    EXPECT_LT(midway, 3.0f);
    const size_t events = world.App().GetAnalytics().Events().size();
    Engine::Log::Capture capture;
    GameBrain::Instance()->SuccessLevel();
    GameBrain::Instance()->FailLevel();
    world.App().Step();
    EXPECT_FALSE(capture.Contains(Engine::LogLevel::Info, "rate : 1"));
    EXPECT_EQ(world.App().GetAnalytics().Events().size(), events);
    EXPECT_STREQ(GameBrain::Instance()->GetStateBrain().CurrentState()->Name(), "LevelSuccessState");
    EXPECT_LT(second->GetTransform().LocalScale().x, midway) << "the stars go on";

    GameBrain::Instance()->SetState(States::PauseState::Instance());
    world.App().Step();
    GameBrain::Instance()->SetState(GameBrain::Instance()->StateAfterCover(nullptr));
    world.App().Step();
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Info, "rate : 1"));
    EXPECT_GT(Find("Star1")->GetTransform().LocalScale().x, 2.8f);
    EXPECT_EQ(second->GetTransform().LocalScale(), Engine::Vec3(3.0f));
    world.App().StepSeconds(2.2);
    for (const char* name : {"Star1", "Star2", "Star3"}) EXPECT_EQ(Find(name)->GetTransform().LocalScale(), Engine::Vec3(1.0f));
}

TEST_F(ScreenTest, EveryTitleLabelAndTheMoveCounterShowTheLevel) {
    for (const auto& label : Screen().levelTexts) EXPECT_EQ(label->text, "Level 1");
    EXPECT_EQ(Ui().moveCountText->text, "MOVES\n15");
    Senario().SetCurrentMoveCount(3);
    EXPECT_EQ(Ui().moveCountText->text, "MOVES\n3");
}

TEST_F(ScreenTest, TheCityButtonShowsFromLevelNumberThree) {
    Engine::Object* city = Ui().upgradeSceneOpenButton.Get();
    ASSERT_TRUE(city);
    std::vector<bool> shown;
    for (int level = 1; level <= 4; ++level) {
        EXPECT_EQ(PrefsBrain::LevelNumber(), level);
        shown.push_back(city->ActiveSelf());
        GameBrain::Instance()->SuccessLevel();
        world.App().Step();
        Screen().NextLevelButton();
        world.App().Step(2);
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, true}));
}

TEST_F(ScreenTest, AnEmojiTriggeredAgainStartsOverAtTheNewPlace) {
    world.App().StepSeconds(1.6);  // the camera rests once the ambulance stands in its slot
    Engine::Object* car = world.App().GetScene().CreateObject("car");
    car->GetTransform().SetPosition({1, 0, 2});
    Ui().ExecuteAngryEmoji(*car);
    Engine::ClipPlayer* angry = Ui().angryEmoji.Get();
    world.App().StepSeconds(0.5);
    EXPECT_TRUE(angry->IsPlaying());
    const double halfway = angry->Time();
    EXPECT_GT(halfway, 0.4);

    car->GetTransform().SetPosition({-1, 0, 4});
    Ui().ExecuteAngryEmoji(*car);
    world.App().Step();
    EXPECT_LT(angry->Time(), halfway);
    const Engine::Vec3 expected = Engine::Camera::Main()->WorldToScreenPoint(Engine::Vec3(-1, 0, 5));
    const Engine::Vec2 at = angry->GetObject().GetComponent<Engine::RectTransform>()->ScreenPosition();
    EXPECT_NEAR(at.x, expected.x, 0.5f);
    EXPECT_NEAR(at.y, expected.y, 0.5f);

    // The ambulance's pop-up is one of its three.
    Engine::Random::Seed(7);
    Ui().ExcecuteAmbulanceEmoji(*car);
    int playing = 0;
    for (const auto& emoji : Ui().ambulanceEmojies) playing += emoji->IsPlaying() ? 1 : 0;
    world.App().Step();
    for (const auto& emoji : Ui().ambulanceEmojies) playing += emoji->IsPlaying() ? 1 : 0;
    EXPECT_EQ(playing, 2);
}

// While the store cannot write, a line at the foot of the screen says so in the store's words;
// it goes at the first save that succeeds.
TEST_F(ScreenTest, ANoticeShowsWhileTheProgressCannotBeSaved) {
    Engine::Object* notice = Find("Notice");
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->ActiveInHierarchy());
    Engine::FilePrefsBackend::SetFaultHook(
        [](Engine::FilePrefsBackend::WriteStep step) { return step == Engine::FilePrefsBackend::WriteStep::Create ? ENOSPC : 0; });
    Money::MoneyBrain::Instance()->ChangeMoney(30.0f);
    world.App().Step(2);
    EXPECT_TRUE(notice->ActiveInHierarchy());
    EXPECT_EQ(Find("Line")->GetComponent<Engine::Text>()->text, "Progress not saved: disk full");
    Engine::FilePrefsBackend::SetFaultHook({});
    world.App().StepSeconds(Engine::Prefs::MAX_RETRY_SECONDS + 1.0);
    EXPECT_FALSE(notice->ActiveInHierarchy());
}

// An emoji stays over its object while it plays, whatever the screen's shape: the object (a
// thrown ambulance) and the camera may both move under it.
TEST_F(ScreenTest, AnEmojiFollowsItsObjectOnEveryScreenShape) {
    for (const Engine::Vec2i screen : {Engine::Vec2i{540, 960}, Engine::Vec2i{780, 1688}, Engine::Vec2i{1280, 720}}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        world.App().Headless().SetFramebufferSize(screen);
        world.App().StepSeconds(1.6);
        Engine::Object* car = world.App().GetScene().CreateObject("thrown");
        car->GetTransform().SetPosition({1, 0, 2});
        Ui().ExecuteAngryEmoji(*car);
        Engine::ClipPlayer* angry = Ui().angryEmoji.Get();
        for (int frame = 0; frame < 30; ++frame) {
            car->GetTransform().SetPosition(car->GetTransform().Position() + Engine::Vec3(0.1f, 0.2f, 0.05f));
            world.App().Step();
        }
        ASSERT_TRUE(angry->IsPlaying());
        const Engine::Vec3 expected =
            Engine::Camera::Main()->WorldToScreenPoint(car->GetTransform().Position() + Engine::Vec3(0, 0, 1));
        const Engine::Vec2 at = angry->GetObject().GetComponent<Engine::RectTransform>()->ScreenPosition();
        EXPECT_NEAR(at.x, expected.x, 0.5f);
        EXPECT_NEAR(at.y, expected.y, 0.5f);
        world.App().GetScene().Destroy(car);
        world.App().StepSeconds(1.5);
    }
}

// Every button the player can see, in each screen, is at least 120 reference units across and
// up (a thumb's width at the reference 1080 x 1920), whatever its anchors stretch it to.
TEST_F(ScreenTest, EveryButtonShownIsBigEnoughForAThumb) {
    struct Case {
        const char* label;
        std::function<void()> enter;
    };
    const Case cases[] = {
        {"gameplay", [this] { Ui().upgradeSceneOpenButton->SetActive(true); }},
        {"pause", [this] { Screen().PauseButton(); }},
        {"success", [] { GameBrain::Instance()->SuccessLevel(); }},
        {"fail", [] { GameBrain::Instance()->FailLevel(); }},
        {"city", [] { Upgrade::UpgradeBrain::Instance()->SetActiveUpgradeScene(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        world.Boot();
        world.App().Step(2);
        c.enter();
        world.App().StepSeconds(1.0);
        const float scale = Engine::Canvas::FrameFor(world.App().GetPlatform().FramebufferSize()).scale;
        int shown = 0;
        for (const auto& root : world.App().GetScene().Roots()) {
            std::vector<Engine::Button*> buttons;
            root->GetComponentsInChildren(buttons);
            for (const Engine::Button* button : buttons) {
                const Engine::UiRect rect = button->GetObject().GetComponent<Engine::RectTransform>()->ScreenRect();
                EXPECT_GE(rect.size.x / scale, 120.0f) << button->GetObject().GetName();
                EXPECT_GE(rect.size.y / scale, 120.0f) << button->GetObject().GetName();
                ++shown;
            }
        }
        EXPECT_GT(shown, 0);
    }
}

// The sound button of the HUD and the one of the pause card: each shows the face of the sound
// as it is (the remembered choice from the first frame of a launch) and its tap flips it.
TEST_F(ScreenTest, TheSoundButtonsFlipTheMuteAndShowTheRememberedChoice) {
    const auto shows = [this](const char* face) { return Find(face)->ActiveInHierarchy(); };
    const auto muted = [] { return Sounds::SoundBrain::Instance()->IsMuted(); };
    EXPECT_TRUE(shows("HudSoundOn"));
    EXPECT_FALSE(shows("HudSoundOff"));

    Tap("HudSoundOn");
    EXPECT_TRUE(muted());
    EXPECT_EQ(world.App().GetPrefs().GetInt(Sounds::SoundBrain::AUDIO_KEY, 1), 0);
    EXPECT_FALSE(shows("HudSoundOn"));
    EXPECT_TRUE(shows("HudSoundOff"));
    Tap("PauseButton");
    EXPECT_TRUE(shows("PauseSoundOff")) << "the pause card shows the same choice";
    EXPECT_FALSE(shows("PauseSoundOn"));

    world.Quit();
    world.Boot();
    world.App().Step(2);
    EXPECT_TRUE(muted());
    EXPECT_TRUE(shows("HudSoundOff")) << "a relaunch shows the remembered mute";
    EXPECT_FALSE(shows("HudSoundOn"));

    Tap("PauseButton");
    Tap("PauseSoundOff");
    EXPECT_FALSE(muted());
    EXPECT_TRUE(shows("PauseSoundOn"));
    Tap("ResumeButton");
    EXPECT_TRUE(shows("HudSoundOn"));
    EXPECT_FALSE(shows("HudSoundOff"));
}

TEST_F(ScreenTest, TheAudioToggleMutesAndIsRemembered) {
    Screen().ToggleAudio(false);
    EXPECT_TRUE(Sounds::SoundBrain::Instance()->IsMuted());
    world.Quit();
    world.Boot();
    EXPECT_TRUE(Sounds::SoundBrain::Instance()->IsMuted());
    Screen().ToggleAudio(true);
    EXPECT_FALSE(Sounds::SoundBrain::Instance()->IsMuted());
}

}  // namespace
