// The sound service on the real game scene: the definitions it loads, playing and stopping by
// name, what odd definitions do, and the player's mute reaching the audio device.
#include <gtest/gtest.h>

#include "core/Enums.h"
#include "core/GameBrain.h"
#include "emergency/SoundBrain.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "support/TestSupport.h"

using namespace Quillmoor::Core::Sounds;

namespace {

// Googletest builds a new fixture for each TEST_F, so each test starts with its own GameWorld. The
// fixture does not boot it: a test that changes the data folder must do so before it calls
// world.Boot(), because the sound definitions are loaded then.
class SoundTest : public ::testing::Test {
protected:
    TestSupport::GameWorld world;

    // Dereferences the instance unchecked, so it needs a booted world. It is looked up on each
    // call, which keeps it right after a Quit and a second Boot.
    SoundBrain& Brain() { return *SoundBrain::Instance(); }
    Engine::AudioDevice& Device() { return world.App().GetAudio(); }
    // The clip names of the voices playing, oldest first.
    std::vector<std::string> Playing() {
        // The result keeps the order of Device().Voices(), so an index into it also picks the
        // matching voice there, as the restart test does with index 1.
        std::vector<std::string> out;
        for (const Engine::Voice* voice : Device().Voices())
            out.push_back(TestSupport::AsInData(voice->clip->Name(), world.DataFolder()));
        return out;
    }
    // Empties the folder but leaves it in place, so that a test can load just the definitions it
    // writes itself, or none.
    void RemoveDefinitions() {
        std::filesystem::remove_all(world.DataFolder() / "Sounds/SoundDatas");
        std::filesystem::create_directories(world.DataFolder() / "Sounds/SoundDatas");
    }
    // Joins the JSON text by hand, without escaping, so name and clip must hold no quotes or
    // backslashes. Definition("Merge", "Win", true) names the sound Merge, points it at
    // Sounds/Clips/Win, and sets both playOnAwake and isLoop to true. Looping is the default so
    // that a sound started on awake is still there when a test looks for it.
    static std::string Definition(const std::string& name, const std::string& clip, bool playOnAwake, bool loop = true) {
        return R"({"audioName": ")" + name + R"(", "audioClip": "Sounds/Clips/)" + clip + R"(", "playOnAwake": )" +
               (playOnAwake ? "true" : "false") + R"(, "isLoop": )" + (loop ? "true" : "false") + "}";
    }
};

TEST_F(SoundTest, LoadsEveryDefinitionAsAChildSourceAndStartsOnlyTheAmbience) {
    world.Boot();
    std::vector<std::string> children;
    for (const auto& child : Brain().GetObject().Children()) children.push_back(child->GetName());
    EXPECT_EQ(children, (std::vector<std::string>{"Ambiance", "AmbulanceLongMove", "AmbulanceMove", "CarMove", "Fail",
                                                  "HitCar", "Merge", "Star", "Win"}));
    ASSERT_EQ(Brain().soundClasses.size(), 9u);
    for (const auto& holder : Brain().soundClasses) {
        // The source's object carries the name from the definition, and the source holds that
        // definition's own clip.
        EXPECT_EQ(holder.audioSource->GetObject().GetName(), holder.data->audioName);
        EXPECT_EQ(holder.audioSource->clip, holder.data->audioClip);
    }
    EXPECT_EQ(Playing(), std::vector<std::string>{"data/Sounds/Clips/Ambiance.ogg"});
    EXPECT_TRUE(Device().Voices()[0]->settings.loop);
    // Ten seconds on, the looping ambience must still be there and nothing else may have started.
    world.App().StepSeconds(10.0);
    EXPECT_EQ(Playing().size(), 1u);
}

TEST_F(SoundTest, PlayStartsTheNamedSoundAndRestartsOneThatPlays) {
    world.Boot();
    Brain().PlaySound(Enum_Sounds::AmbulanceMove);
    // An assertion, because the next line indexes the second voice.
    ASSERT_EQ(Playing().size(), 2u);
    EXPECT_EQ(Playing()[1], "data/Sounds/Clips/AmbulanceMove.ogg");
    // Moves the playback on, so that position 0.0 after the second PlaySound shows a restart. The
    // voice count staying at two shows that no second voice was laid over the first.
    world.App().Step(5);
    Brain().PlaySound(Enum_Sounds::AmbulanceMove);
    ASSERT_EQ(Playing().size(), 2u);
    EXPECT_EQ(Device().Voices()[1]->position, 0.0);
    // A one-shot sound ends by itself.
    EXPECT_TRUE(world.App().StepUntil([&] { return Playing().size() == 1; }, 120));
}

TEST_F(SoundTest, StopAndStopAllSilenceTheirSounds) {
    world.Boot();
    Brain().PlaySound(Enum_Sounds::AmbulanceLongMove);
    Brain().PlaySound(Enum_Sounds::Win);
    Brain().StopSound(Enum_Sounds::AmbulanceLongMove);
    // Stopping the older sound closes the gap: Win moves up behind the ambience.
    EXPECT_EQ(Playing(), (std::vector<std::string>{"data/Sounds/Clips/Ambiance.ogg", "data/Sounds/Clips/Win.ogg"}));
    Brain().StopAllSound();
    EXPECT_TRUE(Playing().empty());
}

TEST_F(SoundTest, OnlyTheFirstOfTwoSameNamedDefinitionsAnswersToTheName) {
    RemoveDefinitions();
    // Both definitions answer to Merge but use different clips, so the clip names tell which one
    // reacted.
    world.WriteData("Sounds/SoundDatas/A", Definition("Merge", "Merge", true));
    world.WriteData("Sounds/SoundDatas/B", Definition("Merge", "Win", true));
    world.Boot();
    EXPECT_EQ(Playing(), (std::vector<std::string>{"data/Sounds/Clips/Merge.ogg", "data/Sounds/Clips/Win.ogg"}));
    Brain().StopSound(Enum_Sounds::Merge);
    EXPECT_EQ(Playing(), std::vector<std::string>{"data/Sounds/Clips/Win.ogg"});
    // Had either call reached the second definition, the stop would have ended the Win clip; it
    // plays on untouched.
    Brain().PlaySound(Enum_Sounds::Merge);
    Brain().StopSound(Enum_Sounds::Merge);
    EXPECT_EQ(Playing(), std::vector<std::string>{"data/Sounds/Clips/Win.ogg"});
}

TEST_F(SoundTest, ADefinitionNamedOutsideTheEnumerationPlaysOnlyOnAwake) {
    RemoveDefinitions();
    world.WriteData("Sounds/SoundDatas/Horn", Definition("Horn", "HitCar", true));
    // Differs from the member HitCar in case alone, which is enough for the name not to match.
    world.WriteData("Sounds/SoundDatas/Quiet", Definition("hitcar", "HitCar", false));
    world.Boot();
    EXPECT_EQ(Playing(), std::vector<std::string>{"data/Sounds/Clips/HitCar.ogg"});
    // Stop comes first, so a wrong match with Horn would end its voice, and a match by clip name
    // would show too, since Horn uses the HitCar clip.
    for (Enum_Sounds name : {Enum_Sounds::HitCar, Enum_Sounds::AmbulanceMove}) {
        Brain().StopSound(name);
        Brain().PlaySound(name);
    }
    EXPECT_EQ(Playing(), std::vector<std::string>{"data/Sounds/Clips/HitCar.ogg"});
}

TEST_F(SoundTest, WithNoDefinitionsEveryPlayAndStopDoesNothing) {
    RemoveDefinitions();
    world.Boot();
    // Opened after Boot, so the empty log checked at the end covers just the calls below.
    Engine::Log::Capture capture;
    EXPECT_TRUE(Brain().soundClasses.empty());
    // Walks the enumeration itself, so a member added later is covered without touching this test.
    for (const auto& member : Engine::EnumMembers<Enum_Sounds>()) {
        Brain().PlaySound(member.value);
        Brain().StopSound(member.value);
    }
    Brain().StopAllSound();
    world.App().Step();
    EXPECT_TRUE(Playing().empty());
    EXPECT_TRUE(capture.Entries().empty());
}

// Sound is optional: a broken definition is left out with a warning that names its file and
// field, and the game comes up with the other sounds.
TEST_F(SoundTest, ABrokenDefinitionIsLeftOutWithAWarningNamingItsFileAndField) {
    world.WriteData("Sounds/SoundDatas/Win", R"({"audioName": "Win", "audioClip": "Sounds/Clips/Missing"})");
    Engine::Log::Capture capture;
    world.Boot();
    bool named = false;
    // Looks for one matching warning among those logged, so other warnings would not fail the
    // test.
    for (const auto& message : capture.Messages(Engine::LogLevel::Warning))
        named = named || message.find("data/Sounds/SoundDatas/Win.json: audioClip") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 0u);
    EXPECT_TRUE(Quillmoor::Core::GameBrain::Instance());
    for (const auto& holder : Brain().soundClasses) EXPECT_NE(holder.data->audioName, "Win");
}

TEST_F(SoundTest, TheStoredMuteDrivesTheMasterMuteAtEveryLaunch) {
    world.Boot();
    EXPECT_FALSE(Device().IsMuted());
    Brain().SetMuted(true);
    EXPECT_TRUE(Device().IsMuted());
    // Quit and Boot on the same world keep the user folder, so the second launch reads what the
    // first one stored.
    world.Quit();
    world.Boot();
    EXPECT_TRUE(Brain().IsMuted());
    EXPECT_TRUE(Device().IsMuted());
    EXPECT_EQ(Playing().size(), 1u);  // muted sounds still run, silently
    // The second relaunch shows that turning the mute off is stored as well, not just turning it
    // on.
    Brain().SetMuted(false);
    world.Quit();
    world.Boot();
    EXPECT_FALSE(Device().IsMuted());
}

}  // namespace
