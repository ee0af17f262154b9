// The audio module: WAV files in and out, the game's generated clips, sources on the null
// device (on the headless frame clock), the master mute and the suspension while the app is away,
// the device that opens its output at the first gesture, and the OpenAL path on a device that
// discards its output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/DataError.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/LazyAudioDevice.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "support/TestSupport.h"

using namespace Engine;

namespace {

AudioClipRef Tone(double seconds, int channels = 1, int rate = 1000) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * rate) * static_cast<size_t>(channels));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i * 37) % 2000 - 1000);
    return std::make_shared<const AudioClip>("tone", rate, channels, std::move(samples));
}

TEST(AudioClip, WavRoundTripKeepsFormatAndSamples) {
    for (int channels : {1, 2}) {
        const AudioClipRef clip = Tone(0.25, channels, 8000);
        const AudioClipRef back = AudioClip::ParseWav(clip->EncodeWav(), "data/x.wav");
        EXPECT_EQ(back->Channels(), channels);
        EXPECT_EQ(back->SampleRate(), 8000);
        EXPECT_EQ(back->Samples(), clip->Samples());
        EXPECT_DOUBLE_EQ(back->Length(), 0.25);
    }
}

TEST(AudioClip, BrokenWavFilesNameTheFileAndTheProblem) {
    const std::vector<uint8_t> good = Tone(0.01)->EncodeWav();
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    const struct {
        const char* label;
        std::vector<uint8_t> bytes;
        const char* problem;
    } cases[] = {
        {"not riff", with(0, {'R', 'I', 'F', 'X'}), "not a RIFF/WAVE file"},
        {"compressed", with(20, {2, 0}), "not PCM (format 2)"},
        {"8-bit", with(34, {8, 0}), "8-bit samples"},
        {"six channels", with(22, {6, 0}), "6 channels"},
        {"chunk too long", with(40, {0xff, 0xff, 0, 0}), "runs past the end"},
        {"chunk of nearly 4 GB", with(40, {0xf0, 0xff, 0xff, 0xff}), "runs past the end"},
        {"cut inside the format", std::vector<uint8_t>(good.begin(), good.begin() + 30), "runs past the end"},
        {"format of 8 bytes", with(16, {8, 0, 0, 0}), "the format chunk is too short"},
        {"no sample rate", with(24, {0, 0, 0, 0}), "sample rate 0 Hz"},
        {"sample rate past the ints", with(24, {0xff, 0xff, 0xff, 0xff}), "sample rate 4294967295 Hz"},
        {"no samples", with(40, {0, 0, 0, 0}), "the data chunk holds no whole sample frame"},
        {"no data", std::vector<uint8_t>(good.begin(), good.begin() + 36), "no data chunk"},
        {"empty", {}, "not a RIFF/WAVE file"},
    };
    for (const auto& c : cases) {
        try {
            AudioClip::ParseWav(c.bytes, "data/Sounds/Clips/Broken.wav");
            ADD_FAILURE() << c.label << ": no error";
        } catch (const DataError& error) {
            EXPECT_EQ(error.file, "data/Sounds/Clips/Broken.wav") << c.label;
            EXPECT_NE(error.problem.find(c.problem), std::string::npos) << c.label << ": " << error.what();
        }
    }
    EXPECT_THROW(AudioClip::LoadWav("/nonexistent/Missing.wav", "data/Missing.wav"), DataError);
}

// Chunks of odd size carry a pad byte; a data chunk may end inside a frame.
TEST(AudioClip, OddChunksAreSkippedWithTheirPadAndPartFramesDropped) {
    const std::vector<int16_t> samples = {1, -1, 2, -2, 3, -3, 4, -4};  // 4 stereo frames
    std::vector<uint8_t> wav = AudioClip("four", 8000, 2, samples).EncodeWav();
    const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    wav.insert(wav.begin() + 36, list.begin(), list.end());
    wav[36 + list.size() + 4] = 14;  // the data chunk: three frames and a half
    const AudioClipRef clip = AudioClip::ParseWav(wav, "data/x.wav");
    EXPECT_EQ(clip->FrameCount(), 3u);
    EXPECT_EQ(clip->Samples(), std::vector<int16_t>(samples.begin(), samples.begin() + 6));
}

TEST(AudioClip, DataNamesAClipByResourceAndAMissingOneIsAnError) {
    TestSupport::TempFolder data;
    const std::vector<uint8_t> bytes = Tone(0.1)->EncodeWav();
    std::filesystem::create_directories(data.Path() / "Sounds");
    std::ofstream(data.Path() / "Sounds/Beep.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Assets assets(data.Path());
    const Json node = Json::parse(R"({"good": "Sounds/Beep", "missing": "Sounds/Nope", "none": null})");
    const DataReader r(node, "data/Def.json", {}, &assets);
    EXPECT_EQ(TestSupport::AsInData(r.Get<AudioClipRef>("good")->Name(), data.Path()), "data/Sounds/Beep.wav");
    EXPECT_EQ(r.Get<AudioClipRef>("none"), nullptr);
    try {
        r.Get<AudioClipRef>("missing");
        ADD_FAILURE() << "no error";
    } catch (const DataError& error) {
        EXPECT_EQ(error.file, "data/Def.json");
        EXPECT_EQ(error.field, "missing");
        EXPECT_NE(TestSupport::AsInData(error.problem, data.Path()).find("data/Sounds/Nope.wav"), std::string::npos)
            << error.what();
    }
}

// The clips the sound generator wrote: the format the game expects, short, audible, no click at
// the ends (the ambience must also run from its end into its start without a jump).
TEST(AudioClip, GeneratedGameClipsAreShortAudibleAndClean) {
    const char* names[] = {"HitCar", "AmbulanceMove", "Merge", "Ambiance", "AmbulanceLongMove", "Win", "Fail", "CarMove"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const bool ambience = std::strcmp(name, "Ambiance") == 0;
        const AudioClipRef clip = AudioClip::LoadWav(TestSupport::GameDataFolder() / "Sounds/Clips" / (std::string(name) + ".wav"), name);
        EXPECT_EQ(clip->SampleRate(), 22050);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_GT(clip->Length(), 0.1);
        EXPECT_LE(clip->Length(), ambience ? 6.0 : 2.0);
        int peak = 0;
        for (int16_t s : clip->Samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000);
        EXPECT_LT(peak, 32767);
        const auto& s = clip->Samples();
        if (ambience) {
            const int typicalStep = std::abs(s[1] - s[0]) + std::abs(s[2] - s[1]) + 64;
            EXPECT_LE(std::abs(s.front() - s.back()), 4 * typicalStep);
        } else {
            EXPECT_LT(std::abs(static_cast<int>(s.back())), 200);
        }
    }
}

class AudioSourceTest : public ::testing::Test {
protected:
    TestSupport::TempFolder user{"user"};
    HeadlessApp app{MakeOptions(user.Path())};

    static HeadlessApp::Options MakeOptions(const std::filesystem::path& userDir) {
        HeadlessApp::Options options;
        options.dataDir = TestSupport::GameDataFolder();
        options.userDir = userDir;
        return options;
    }

    AudioSource& MakeSource(AudioClipRef clip, bool loop = false, float volume = 1.0f) {
        auto* source = app.GetScene().CreateObject("Speaker")->AddComponent<AudioSource>();
        source->clip = std::move(clip);
        source->loop = loop;
        source->volume = volume;
        return *source;
    }
};

TEST_F(AudioSourceTest, HeadlessAppPlaysOnTheNullDevice) { EXPECT_TRUE(app.GetAudio().IsNull()); }

TEST_F(AudioSourceTest, PlayTracksTheClipAndItsSettingsUntilTheClipEnds) {
    const AudioClipRef clip = Tone(0.5);
    AudioSource& source = MakeSource(clip, false, 0.4f);
    source.Play();
    ASSERT_EQ(app.GetAudio().Voices().size(), 1u);
    const Voice& voice = *app.GetAudio().Voices()[0];
    EXPECT_EQ(voice.clip, clip);
    EXPECT_FALSE(voice.settings.loop);
    EXPECT_FLOAT_EQ(voice.settings.volume, 0.4f);
    app.Step(29);  // 29/60 s < 0.5 s
    EXPECT_TRUE(source.IsPlaying());
    app.Step(1);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(app.GetAudio().Voices().empty());
}

TEST_F(AudioSourceTest, PitchShortensTheClipAndLoopingNeverEnds) {
    AudioSource& fast = MakeSource(Tone(0.5));
    fast.pitch = 2.0f;
    AudioSource& looping = MakeSource(Tone(0.5), true);
    fast.Play();
    looping.Play();
    app.Step(15);
    EXPECT_FALSE(fast.IsPlaying());
    app.Step(120);
    EXPECT_TRUE(looping.IsPlaying());
    looping.SetVolume(0.25f);
    EXPECT_FLOAT_EQ(app.GetAudio().Voices()[0]->settings.volume, 0.25f);
}

TEST_F(AudioSourceTest, PlayOnAPlayingSourceStartsItAgainFromTheBeginning) {
    AudioSource& source = MakeSource(Tone(0.5));
    source.Play();
    app.Step(20);
    source.Play();
    ASSERT_EQ(app.GetAudio().Voices().size(), 1u);
    EXPECT_EQ(app.GetAudio().Voices()[0]->position, 0.0);
    app.Step(20);  // would have ended by now without the restart
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, StopDisableAndDestroySilenceTheSource) {
    AudioSource& stopped = MakeSource(Tone(1.0), true);
    AudioSource& disabled = MakeSource(Tone(1.0), true);
    AudioSource& destroyed = MakeSource(Tone(1.0), true);
    for (AudioSource* s : {&stopped, &disabled, &destroyed}) s->Play();
    stopped.Stop();
    EXPECT_FALSE(stopped.IsPlaying());
    disabled.GetObject().SetActive(false);
    EXPECT_FALSE(disabled.IsPlaying());
    app.GetScene().Destroy(&destroyed.GetObject());
    app.Step();
    EXPECT_TRUE(app.GetAudio().Voices().empty());
}

TEST_F(AudioSourceTest, PlayOnStartPlaysWhenTheSourceWakes) {
    Object* object = app.GetScene().CreateObject("Speaker");
    object->SetActive(false);
    auto* source = object->AddComponent<AudioSource>();
    source->clip = Tone(1.0);
    source->playOnStart = true;
    EXPECT_FALSE(source->IsPlaying());
    object->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, SourceWithoutAClipPlaysNothing) {
    AudioSource& source = MakeSource(nullptr);
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(app.GetAudio().Voices().empty());
}

TEST_F(AudioSourceTest, MasterMuteSilencesWithoutStopping) {
    AudioSource& source = MakeSource(Tone(1.0), true);
    source.Play();
    app.GetAudio().SetMuted(true);
    EXPECT_TRUE(app.GetAudio().IsMuted());
    EXPECT_TRUE(source.IsPlaying());
    app.GetAudio().SetMuted(false);
    EXPECT_FALSE(app.GetAudio().IsMuted());
}

TEST_F(AudioSourceTest, LosingTheFocusSuspendsTheSoundAndKeepsThePlayersMute) {
    AudioSource& source = MakeSource(Tone(1.0), true);
    source.Play();
    AudioDevice& audio = app.GetAudio();
    std::vector<bool> notices;
    app.OnFocusChanged.Add(&app, [&](bool focused) { notices.push_back(focused); });

    app.SetFocused(false);
    EXPECT_FALSE(audio.IsSuspended()) << "seen at the next frame's poll";
    app.Step();
    EXPECT_FALSE(app.IsFocused());
    EXPECT_TRUE(audio.IsSuspended());
    EXPECT_TRUE(audio.IsSilent());
    EXPECT_TRUE(source.IsPlaying());
    app.Step(30);
    app.SetFocused(true);
    app.Step();
    EXPECT_FALSE(audio.IsSilent());
    EXPECT_EQ(notices, (std::vector<bool>{false, true}));

    // The player's mute outlasts a return of the focus, and a mute lifted while away stays silent.
    audio.SetMuted(true);
    app.SetFocused(false);
    app.Step();
    app.SetFocused(true);
    app.Step();
    EXPECT_TRUE(audio.IsMuted());
    EXPECT_TRUE(audio.IsSilent());
    app.SetFocused(false);
    app.Step();
    audio.SetMuted(false);
    EXPECT_TRUE(audio.IsSilent());
    app.SetFocused(true);
    app.Step();
    EXPECT_FALSE(audio.IsSilent());
    EXPECT_EQ(notices.size(), 6u);
}

// The browser's device on a null output that the test can look into.
class LazyAudioDeviceTest : public ::testing::Test {
protected:
    int opened = 0;
    NullAudioDevice* output = nullptr;
    LazyAudioDevice device{[this](std::string*) -> std::unique_ptr<AudioDevice> {
        ++opened;
        auto made = std::make_unique<NullAudioDevice>();
        output = made.get();
        return made;
    }};

    std::vector<AudioClipRef> OutputClips() const {
        std::vector<AudioClipRef> out;
        for (const Voice* voice : output->Voices()) out.push_back(voice->clip);
        return out;
    }
};

TEST_F(LazyAudioDeviceTest, LoopsPlayedBeforeTheFirstGestureSoundAfterItAndOneShotsAreNotHeard) {
    const AudioClipRef ambience = Tone(2.0), merge = Tone(0.5), win = Tone(0.5);
    const VoiceId loop = device.Play(ambience, {true, 0.3f, 1.0f});
    const VoiceId once = device.Play(merge, {});
    device.Update(0.25);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(device.IsNull());
    EXPECT_DOUBLE_EQ(device.FindVoice(once)->position, 0.25) << "timed on the clock meanwhile";

    device.OnUserGesture();
    ASSERT_EQ(opened, 1);
    EXPECT_FALSE(device.IsNull());
    EXPECT_EQ(OutputClips(), std::vector<AudioClipRef>{ambience});
    EXPECT_FLOAT_EQ(output->Voices()[0]->settings.volume, 0.3f);
    device.Change(loop, {true, 0.6f, 1.0f});
    EXPECT_FLOAT_EQ(output->Voices()[0]->settings.volume, 0.6f);

    // The one-shot still ends on time; a new one plays on the output and ends with it.
    device.Update(0.25);
    EXPECT_FALSE(device.IsPlaying(once));
    const VoiceId late = device.Play(win, {});
    EXPECT_EQ(OutputClips(), (std::vector<AudioClipRef>{ambience, win}));
    device.Update(0.2);
    EXPECT_DOUBLE_EQ(device.FindVoice(late)->position, 0.2);
    device.Update(0.3);
    EXPECT_FALSE(device.IsPlaying(late));
    EXPECT_EQ(OutputClips(), std::vector<AudioClipRef>{ambience});

    device.OnUserGesture();
    EXPECT_EQ(opened, 1);
    device.Stop(loop);
    EXPECT_TRUE(output->Voices().empty());
}

TEST_F(LazyAudioDeviceTest, SilenceBeforeTheOutputOpensCarriesOverAndFollowsBothSwitches) {
    device.SetMuted(true);
    device.SetSuspended(true);
    device.OnUserGesture();
    EXPECT_TRUE(output->IsMuted());
    device.SetMuted(false);
    EXPECT_TRUE(output->IsMuted()) << "still suspended";
    device.SetSuspended(false);
    EXPECT_FALSE(output->IsMuted());
}

TEST(LazyAudioDevice, AnOutputThatCannotOpenLeavesItSilentAndIsNotAskedAgain) {
    int asked = 0;
    LazyAudioDevice device([&](std::string* whyNot) -> std::unique_ptr<AudioDevice> {
        ++asked;
        *whyNot = "no audio context";
        return nullptr;
    });
    const VoiceId loop = device.Play(Tone(1.0), {true});
    const VoiceId once = device.Play(Tone(0.5), {});
    Log::Capture capture;
    device.OnUserGesture();
    device.OnUserGesture();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(device.IsNull());
    device.Update(0.5);
    EXPECT_TRUE(device.IsPlaying(loop));
    EXPECT_FALSE(device.IsPlaying(once));
}

// OpenAL's own null output: a real device and context whose sound goes nowhere.
TEST(OpenAlAudioDevice, PlaysChangesAndStopsVoicesOnARealContext) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::string whyNot;
    auto device = OpenAlAudioDevice::Open(&whyNot);
    ASSERT_NE(device, nullptr) << whyNot;
    EXPECT_FALSE(device->IsNull());
    const AudioClipRef clip = Tone(1.0, 2, 22050);
    const VoiceId looping = device->Play(clip, {true, 0.5f, 1.0f});
    const VoiceId once = device->Play(Tone(1.0), {});
    EXPECT_TRUE(device->IsPlaying(looping));
    device->Change(looping, {true, 0.2f, 1.5f});
    EXPECT_FLOAT_EQ(device->FindVoice(looping)->settings.volume, 0.2f);
    device->SetMuted(true);
    device->Update(1.0 / 60.0);
    EXPECT_TRUE(device->IsPlaying(looping));
    device->Stop(once);
    EXPECT_FALSE(device->IsPlaying(once));
    device->StopAll();
    EXPECT_TRUE(device->Voices().empty());
}

}  // namespace
