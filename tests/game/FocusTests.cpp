// Leaving the game and coming back, on the real game scene: in the middle of a level the game
// pauses as its pause button does and the player resumes from the pause panel; elsewhere only the
// sound goes and comes back; the player's own mute survives it all.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GameBrain.h"
#include "emergency/SoundBrain.h"
#include "engine/time/Clock.h"
#include "engine/ui/RectTransform.h"
#include "support/TestSupport.h"
#include "ui/UITemplate.h"
#include "upgrade/UpgradeBrain.h"

using namespace Quillmoor::Core;

namespace {

using Panels = std::vector<std::string>;

class FocusTest : public ::testing::Test {
protected:
    // Runs before every test on a newly built fixture, so each test begins in play with its own
    // world.
    void SetUp() override {
        world.Boot();
        world.App().Step(2);  // main menu, then gameplay
    }
    Engine::HeadlessApp& App() { return world.App(); }
    Engine::AudioDevice& Audio() { return App().GetAudio(); }
    UI::UITemplate& Screen() { return *App().GetScene().FindObjectOfType<UI::UITemplate>(); }
    const char* State() { return GameBrain::Instance()->GetStateBrain().CurrentState()->Name(); }
    // Hidden panels are inactive objects, so the lookup has to include those; ShownPanels then
    // asks which of them are active.
    Engine::Object* Find(const std::string& name) { return TestSupport::FindIncludingInactive(App().GetScene(), name); }
    Panels ShownPanels() {
        Panels shown;
        // This order is the order of the result, so an expected list of several panels must follow
        // it to compare equal. Find's result is used unchecked: a name absent from the scene
        // crashes the test.
        for (const char* name : {"MainMenuPanel", "GameplayPanel", "PausePanel", "SuccessPanel", "FailPanel"})
            if (Find(name)->ActiveInHierarchy()) shown.push_back(name);
        return shown;
    }
    std::vector<std::string> Playing() {
        std::vector<std::string> out;
        for (const Engine::Voice* voice : Audio().Voices())
            out.push_back(TestSupport::AsInData(voice->clip->Name(), world.DataFolder()));
        return out;
    }
    // A failed ASSERT returns from this helper alone; the calling test carries on.
    void Tap(const std::string& name) {
        Engine::Object* object = Find(name);
        ASSERT_TRUE(object) << name;
        TestSupport::TapUi(App(), *object);
    }
    // The step after the change gives the game a frame to react in before the test looks.
    void LoseFocus() {
        App().SetFocused(false);
        App().Step();
    }
    void RegainFocus() {
        App().SetFocused(true);
        App().Step();
    }

    TestSupport::GameWorld world;
};

TEST_F(FocusTest, LeavingDuringPlayPausesAndThePlayerResumesFromThePausePanel) {
    App().StepSeconds(1.0);
    const std::vector<std::string> ambience = Playing();
    ASSERT_EQ(ambience, std::vector<std::string>{"data/Sounds/Clips/Ambiance.ogg"});

    LoseFocus();
    EXPECT_STREQ(State(), "PauseState");
    EXPECT_EQ(ShownPanels(), Panels{"PausePanel"});
    EXPECT_EQ(App().GetClock().TimeScale(), 0.0f);
    EXPECT_TRUE(Audio().IsSuspended());
    // Suspension and mute are separate flags, and either one makes the device silent. Leaving must
    // use the first, or coming back could not tell the player's own mute from the game's.
    EXPECT_FALSE(Audio().IsMuted());
    // Exact equality is fair here: at a time scale of 0, five seconds of steps add 5 x 0 to the
    // clock.
    const double frozen = App().GetClock().Time();
    App().StepSeconds(5.0);
    EXPECT_EQ(App().GetClock().Time(), frozen);
    EXPECT_EQ(Playing(), ambience) << "the voices wait, silent";

    RegainFocus();
    EXPECT_STREQ(State(), "PauseState");
    EXPECT_EQ(ShownPanels(), Panels{"PausePanel"});
    EXPECT_FALSE(Audio().IsSilent());
    // Focus brings back the sound, not the game: the clock stays put until the player taps resume.
    EXPECT_EQ(App().GetClock().Time(), frozen);

    Tap("ResumeButton");
    EXPECT_STREQ(State(), "GamePlayState");
    EXPECT_EQ(ShownPanels(), Panels{"GameplayPanel"});
    App().Step();
    EXPECT_GT(App().GetClock().Time(), frozen);
}

TEST_F(FocusTest, LeavingAnyOtherStateChangesOnlyTheSound) {
    struct Case {
        const char* label;
        std::function<void()> enter;
    };
    const Case cases[] = {
        {"success panel", [] { GameBrain::Instance()->SuccessLevel(); }},
        {"fail panel", [] { GameBrain::Instance()->FailLevel(); }},
        {"city open", [] { Upgrade::UpgradeBrain::Instance()->SetActiveUpgradeScene(true); }},
        {"already paused", [this] { Screen().PauseButton(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh boot per case, so that a level ended by one case does not carry over into the
        // next.
        world.Boot();
        App().Step(2);
        c.enter();
        // Panels show on a tick after the call. Without these steps the snapshot below could be
        // taken too early, and a late panel would look like an effect of losing focus.
        App().Step(2);
        // Kept as a string so that the later checks compare text, not pointers.
        const std::string state = State();
        const Panels panels = ShownPanels();
        const float timeScale = App().GetClock().TimeScale();

        LoseFocus();
        App().StepSeconds(2.0);
        EXPECT_EQ(State(), state);
        EXPECT_EQ(ShownPanels(), panels);
        EXPECT_EQ(App().GetClock().TimeScale(), timeScale);
        EXPECT_TRUE(Audio().IsSilent());

        RegainFocus();
        EXPECT_EQ(State(), state);
        EXPECT_EQ(ShownPanels(), panels);
        EXPECT_FALSE(Audio().IsSilent());
    }
}

TEST_F(FocusTest, ThePlayersMuteOutlastsLeavingAndComingBack) {
    Screen().ToggleAudio(false);
    LoseFocus();
    RegainFocus();
    EXPECT_TRUE(Sounds::SoundBrain::Instance()->IsMuted());
    EXPECT_TRUE(Audio().IsMuted());
    EXPECT_TRUE(Audio().IsSilent());
    // The fallback of 1 differs from the expected 0, so a missing key fails: the mute must really
    // have been stored.
    EXPECT_EQ(App().GetPrefs().GetInt(Sounds::SoundBrain::AUDIO_KEY, 1), 0);
    // Sound after unmuting also shows that the suspension ended on return, which the mute was
    // hiding until now.
    Screen().ToggleAudio(true);
    EXPECT_FALSE(Audio().IsSilent());
}

}  // namespace
