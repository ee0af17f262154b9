// Which moment of play sounds which named sound, on a real board of the game's own cars and its
// real screen: each sound and the game time it starts at, heard through the audio device's
// voices frame by frame. Also that the ambience sits well under the effects.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/LevelSenario.h"
#include "core/GameBrain.h"
#include "emergency/SoundBrain.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Random.h"
#include "support/TestSupport.h"

namespace GAME::Scripts {
namespace {

using Engine::Vec2i;

// A sound heard: its clip's name and the frames of 1/60 s since the act that caused it.
struct Heard {
    std::string sound;
    int frame;
    bool operator==(const Heard&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Heard& heard) { return out << heard.sound << "@" << heard.frame; }

// Frames of 1/60 s until `seconds` of game time have passed.
int FramesFor(double seconds) { return static_cast<int>(std::ceil(seconds * 60.0 - 1e-6)); }

class GameSoundTest : public ::testing::Test {
protected:
    // Front row: two red Level2 and an empty slot; then two blue Level4 and an empty slot; then
    // a green Level1 beside a yellow Level3 and a green Level2; the ambulance in the back row,
    // boxed in so that it never drives on its own.
    void Boot() {
        world = std::make_unique<TestSupport::GameWorld>();
        world->UseOneAreaLevel("Sound", {{"rows", {"R2 R2 x", "B4 B4 x", "G1 Y3 G2", "R1 A  B1"}}},
                               {{"emergencyCarStartPoint", {1, 3}}});
        Engine::Random::Seed(3);
        world->Boot();
        // The entry drive is over, the ambulance stands boxed in, the board is the player's.
        world->App().StepSeconds(2.0);
        ASSERT_TRUE(LevelSenario::Instance());
        seen = 0;
        for (const Engine::Voice* voice : world->App().GetAudio().Voices()) seen = std::max(seen, voice->id);
    }
    void Swipe(int x, int y, Vec2i direction) {
        LevelSenario& senario = *LevelSenario::Instance();
        senario.CheckCarAction(senario.CurrentArea()->SlotAt({x, y})->myCar.Get(), direction);
    }
    // The sounds that start from now on over `seconds`, frame by frame.
    std::vector<Heard> Listen(double seconds) {
        std::vector<Heard> heard;
        const int frames = FramesFor(seconds);
        for (int frame = 0; frame <= frames; ++frame) {
            if (frame > 0) world->App().Step();
            for (const Engine::Voice* voice : world->App().GetAudio().Voices()) {
                if (voice->id <= seen) continue;
                seen = voice->id;
                heard.push_back({std::filesystem::path(voice->clip->Name()).stem().string(), frame});
            }
        }
        return heard;
    }

    std::unique_ptr<TestSupport::GameWorld> world;
    Engine::VoiceId seen = 0;
};

TEST_F(GameSoundTest, EachMomentOfPlaySoundsItsOwnSound) {
    struct Case {
        const char* name;
        std::function<void()> act;
        double listen;  // seconds
        std::vector<Heard> heard;
    };
    auto success = [] { Quillmoor::Core::GameBrain::Instance()->SuccessLevel(); };
    const Case cases[] = {
        {"a car starts a move", [this] { Swipe(1, 0, {1, 0}); }, 0.5, {{"CarMove", 0}}},
        // The merge point: the JumpTo clip's at 0.35 s, where the new car shows.
        {"the merged car appears", [this] { Swipe(0, 0, {1, 0}); }, 1.0,
         {{"Merge", FramesFor(0.35)}}},
        {"two top-level cars crunch as they touch", [this] { Swipe(0, 1, {1, 0}); }, 0.8,
         {{"HitCar", FramesFor(0.2)}}},
        {"a bump reaches the other car", [this] { Swipe(0, 2, {1, 0}); }, 0.6,
         {{"HitCar", FramesFor(0.1)}}},
        {"the ambulance bumps a car", [this] { Swipe(1, 3, {0, -1}); }, 0.6,
         {{"HitCar", FramesFor(0.1)}}},
        {"a swipe off the board", [this] { Swipe(2, 2, {1, 0}); }, 0.6, {}},
        // The panels show at the next tick, which enters the state. Ten moves of ten left: three
        // stars, each chiming as it lands, 0.7 s apart from that tick's advance on.
        {"the success panel and its stars", success, 2.5,
         {{"Win", 1}, {"Star", FramesFor(0.7)}, {"Star", FramesFor(1.4)}, {"Star", FramesFor(2.1)}}},
        {"the fail panel", [] { Quillmoor::Core::GameBrain::Instance()->FailLevel(); }, 1.0, {{"Fail", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        c.act();
        EXPECT_EQ(Listen(c.listen), c.heard);
    }
}

// Loudness as the player hears it: the clip's mean power times the definition's volume.
TEST_F(GameSoundTest, TheAmbienceSitsWellUnderEveryEffect) {
    Boot();
    auto loudness = [](const Quillmoor::Core::Sounds::SoundBrain::SoundsHolder& holder) {
        double power = 0.0;
        for (int16_t sample : holder.data->audioClip->Samples()) power += double(sample) * sample;
        const double rms = std::sqrt(power / double(holder.data->audioClip->Samples().size())) / 32767.0;
        return rms * holder.data->volume;
    };
    double ambience = -1.0;
    for (const auto& holder : Quillmoor::Core::Sounds::SoundBrain::Instance()->soundClasses)
        if (holder.data->audioName == "Ambiance") ambience = loudness(holder);
    ASSERT_GT(ambience, 0.0);
    for (const auto& holder : Quillmoor::Core::Sounds::SoundBrain::Instance()->soundClasses) {
        if (holder.data->audioName == "Ambiance") continue;
        // At least 6 dB under.
        EXPECT_LT(ambience, loudness(holder) / 2.0) << holder.data->audioName;
    }
}

}  // namespace
}  // namespace GAME::Scripts
