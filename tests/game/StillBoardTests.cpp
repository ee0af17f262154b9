// The real game draws a frame only when something on screen changed: a settled board draws
// nothing but the ambulance's impatient emoji while it pops, a tap draws again, the pause card
// draws nothing once it is up, and a minimised window draws nothing at all until it is shown.
#include <gtest/gtest.h>

#include <string>

#include "core/GameBoot.h"
#include "core/PrefsBrain.h"
#include "engine/prefs/Prefs.h"
#include "support/TestSupport.h"
#include "ui/UIBrain.h"

namespace {

using Quillmoor::Core::PrefsBrain;

class StillBoardTest : public ::testing::Test {
protected:
    // Level 4 (no tutorial, no hazards), its intro over.
    void SetUp() override {
        Engine::HeadlessApp& app = world.StartApp();
        app.GetPrefs().SetInt(PrefsBrain::KEY_LEVELINDEX, 3);
        app.GetPrefs().SetInt(PrefsBrain::KEY_LEVELNUM, 4);
        Quillmoor::Core::BootGame(app);
        app.StepSeconds(3.0);
    }
    Engine::HeadlessApp& App() { return world.App(); }
    uint64_t Drawn(int frames) {
        const uint64_t before = App().DrawnFrameCount();
        App().Step(frames);
        return App().DrawnFrameCount() - before;
    }
    bool EmojiPops() {
        for (const auto& emoji : Quillmoor::Core::UI::UIBrain::Instance()->ambulanceEmojies)
            if (emoji && emoji->IsPlaying()) return true;
        return false;
    }
    void Tap(const std::string& name) {
        const Engine::Object* object = TestSupport::FindIncludingInactive(App().GetScene(), name);
        ASSERT_TRUE(object) << name;
        TestSupport::TapUi(App(), *object);
    }

    TestSupport::GameWorld world;
};

TEST_F(StillBoardTest, TheSettledBoardDrawsOnlyWhileTheAmbulancesEmojiPops) {
    // 17 s: the ambulance complains every 8 s the player makes no move.
    uint64_t still = 0, popping = 0;
    for (int frame = 0; frame < 17 * 60; ++frame) {
        const bool popped = EmojiPops();
        const uint64_t drawn = Drawn(1);
        (popped || EmojiPops() ? popping : still) += drawn;
    }
    EXPECT_EQ(still, 0u);
    EXPECT_GE(popping, 2u * 72u) << "two emojis of 1.2 s, every frame of them";
}

TEST_F(StillBoardTest, ATapDrawsAgainAndThePauseCardDrawsNothingOnceItIsUp) {
    ASSERT_EQ(Drawn(60), 0u);
    const uint64_t before = App().DrawnFrameCount();
    Tap("PauseButton");
    EXPECT_EQ(App().DrawnFrameCount() - before, 2u) << "the press, and the release that opens the card";
    App().StepSeconds(1.0);
    EXPECT_EQ(Drawn(10 * 60), 0u);
}

TEST_F(StillBoardTest, AMinimisedWindowDrawsNothingAndItsFirstFrameShownIsDrawn) {
    App().Headless().SetShown(false);
    App().SetFocused(false);
    EXPECT_EQ(Drawn(10 * 60), 0u) << "the pause card came up unseen";
    App().Headless().SetShown(true);
    EXPECT_EQ(Drawn(1), 1u);
}

}  // namespace
