// The audio module: Ogg Vorbis files read (and what is wrong with a broken one), the game's
// shipped clips held against the generator's own samples, sources on the null device (on the
// headless frame clock), the master mute and the suspension while the app is away, the device
// that opens its output at the first gesture, and the OpenAL path on a device that discards its
// output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>

#include <nlohmann/json.hpp>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Assets.h"
#include "engine/assets/DataError.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/LazyAudioDevice.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/OggPages.h"
#include "engine/audio/OggVorbisReader.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"
#include "tools/soundgen/GameSounds.h"
#include "tools/soundgen/OggVorbisEncoder.h"

using namespace Engine;

namespace {

// Makes a cheap, repeatable clip for tests that care about timing rather than sound. The length is
// cut to whole frames, so 0.5 s at 1000 Hz gives 500 frames, times the channels.
AudioClipRef Tone(double seconds, int channels = 1, int rate = 1000) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * rate) * static_cast<size_t>(channels));
    // The values run from -1000 to 999. The subtraction is unsigned and wraps below zero, and
    // narrowing to 16 bits brings the negative value back: index 0 gives -1000 and index 1 gives
    // -963.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i * 37) % 2000 - 1000);
    return std::make_shared<const AudioClip>("tone", rate, channels, std::move(samples));
}

// A soft chord for the encoder, each channel its own, so that channels swapped or shifted differ.
AudioClip Chord(size_t frames, int channels, int rate) {
    std::vector<int16_t> samples;
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const double phase = 2.0 * std::numbers::pi * static_cast<double>(i) / rate;
            // The amplitudes add up to at most 0.5, so the scaled value stays within about 16384
            // and cannot overflow 16 bits. Channel 0 has its lower tone at 330 Hz and channel 1 at
            // 440 Hz, and both share the one at 523 Hz.
            const double v = 0.3 * std::sin((330.0 + 110.0 * c) * phase) + 0.2 * std::sin(523.0 * phase);
            samples.push_back(static_cast<int16_t>(std::lround(v * 32767.0)));
        }
    return AudioClip("chord", rate, channels, std::move(samples));
}

// Takes a sum of squares, so 10 times the logarithm already equals 20 times that of the RMS: a
// mean square of 0.01 gives -20 dB. The count is held at 1 or more against a division by zero, and
// the floor of 1e-20 turns pure silence into -200 dB instead of minus infinity.
double DecibelsOfFullScale(double sumOfSquares, size_t count) {
    return 10.0 * std::log10(std::max(sumOfSquares / static_cast<double>(std::max<size_t>(count, 1)), 1e-20));
}

// The RMS of the samples, in dB of full scale.
double Level(const std::vector<int16_t>& samples) {
    double sum = 0.0;
    for (int16_t s : samples) sum += (s / 32768.0) * (s / 32768.0);
    return DecibelsOfFullScale(sum, samples.size());
}

// The RMS of the difference over the samples both have, in dB of full scale.
double Difference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    // A longer tail on either side is ignored, so a caller that cares about the length has to
    // compare it separately.
    const size_t n = std::min(a.size(), b.size());
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) sum += ((a[i] - b[i]) / 32768.0) * ((a[i] - b[i]) / 32768.0);
    return DecibelsOfFullScale(sum, n);
}

// Where each page of a well-formed file starts, and where the file ends.
std::vector<size_t> PageStarts(const std::vector<uint8_t>& ogg) {
    // Walks from page to page without checking bounds, so the input must be a whole, well-formed
    // file. The result has one entry more than there are pages, which lets page i be read as the
    // range from entry i to entry i + 1.
    std::vector<size_t> starts;
    for (size_t at = 0; at < ogg.size();) {
        starts.push_back(at);
        // Byte 26 holds the number of segments, and one length byte for each follows the fixed
        // header. Two segments of 255 and 10 bytes make a page of the header plus 2 plus 265
        // bytes.
        const size_t segments = ogg[at + 26];
        size_t length = OGG_PAGE_HEADER + segments;
        for (size_t i = 0; i < segments; ++i) length += ogg[at + OGG_PAGE_HEADER + i];
        at += length;
    }
    starts.push_back(ogg.size());
    return starts;
}

// The file with `with` written at `at` and every page's checksum made right again, so that the
// edit gets past the page check to the decoder.
std::vector<uint8_t> Edited(std::vector<uint8_t> ogg, size_t at, const std::vector<uint8_t>& with) {
    // The vector is passed by value, so the caller's bytes stay as they were. The edit overwrites
    // and does not insert, so it has to fit inside the file.
    std::copy(with.begin(), with.end(), ogg.begin() + static_cast<std::ptrdiff_t>(at));
    // The page bounds are worked out from the edited bytes. An edit must therefore leave the
    // segment counts and segment lengths alone, or the walk would lose its place.
    const std::vector<size_t> starts = PageStarts(ogg);
    for (size_t p = 0; p + 1 < starts.size(); ++p) {
        const uint32_t sum = OggPageChecksum(ogg.data() + starts[p], starts[p + 1] - starts[p]);
        // The checksum is stored with its low byte first: 0x12345678 is written as 78 56 34 12.
        for (size_t i = 0; i < 4; ++i) ogg[starts[p] + OGG_CHECKSUM_AT + i] = static_cast<uint8_t>(sum >> (8 * i));
    }
    return ogg;
}

// Gives the size of the bytes when the text is not found, so a caller has to look for something
// that is known to be there before using the result as an offset.
size_t Find(const std::vector<uint8_t>& bytes, const std::string& text) {
    return static_cast<size_t>(std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) - bytes.begin());
}

void WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    // Clips go into subfolders that a fresh temporary folder does not have yet, and opening the
    // stream would fail without them.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Lengths that end inside a block, so that the last page's position has to trim the last one.
TEST(OggVorbisReader, ReadsTheEncodersFilesWholeInTheirFormat) {
    const struct {
        int channels;
        int rate;
        size_t frames;
    } formats[] = {{1, 22050, 7001}, {2, 44100, 22051}, {1, 8000, 333}, {2, 48000, 130}};
    for (const auto& f : formats) {
        SCOPED_TRACE(std::to_string(f.channels) + " channels at " + std::to_string(f.rate) + " Hz");
        const AudioClip clip = Chord(f.frames, f.channels, f.rate);
        // The clip goes through the encoder and back. The second argument of the reader is just
        // the name for the clip and its errors, so no such file needs to exist.
        const AudioClipRef back = ReadOggVorbis(SoundGen::EncodeOggVorbis(clip, 0.5f), "data/x.ogg");
        EXPECT_EQ(back->Name(), "data/x.ogg");
        EXPECT_EQ(back->Channels(), f.channels);
        EXPECT_EQ(back->SampleRate(), f.rate);
        EXPECT_EQ(back->FrameCount(), f.frames);
        // Vorbis is lossy, so the samples are compared by level and not one by one. The chord lies
        // near -12 dBFS, which puts the allowed error about 23 dB below it; swapped or shifted
        // channels would be far above that.
        EXPECT_LT(Difference(back->Samples(), clip.Samples()), -35.0);
    }
}

TEST(OggVorbisReader, BrokenFilesNameTheFileAndTheProblem) {
    // Two seconds of stereo, long enough to spread over several pages. Each case below breaks a
    // copy of this one good file in a single place.
    const std::vector<uint8_t> good = SoundGen::EncodeOggVorbis(Chord(88200, 2, 44100), 0.3f);
    const std::vector<size_t> pages = PageStarts(good);
    // PageStarts adds the end of the file as an entry, so five entries mean four pages.
    ASSERT_GE(pages.size(), 5u) << "the cases below need four pages";
    // Takes the bytes from the first offset up to, but not including, the second, so offsets from
    // the page list cut exactly between pages.
    auto part = [&](size_t from, size_t to) {
        return std::vector<uint8_t>(good.data() + from, good.data() + to);
    };
    auto joined = [](std::vector<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    std::vector<uint8_t> flipped = good;
    // The bit is flipped without going through Edited, so the page's checksum no longer matches
    // and the page check itself has to notice.
    flipped[pages[2] + 100] ^= 0x10;
    // The headers' pages, the second one marked as the last.
    const std::vector<uint8_t> silent = Edited(part(0, pages[2]), pages[1] + 5, {0x04});
    // Each of the three Vorbis headers starts with a type byte and "vorbis", 7 bytes together. In
    // this first one a 4-byte version and a channel byte follow, which puts the sample rate at
    // offset 12. The bytes 0, 0, 0, 1 there read, low byte first, as 16777216.
    const size_t id = Find(good, "\x01vorbis");
    const size_t comments = Find(good, "\x03vorbis");
    // The low byte of the 4-byte length that follows the header's mark. The name itself starts at
    // offset 11, so the number of comments is found at 11 plus this length.
    const size_t vendor = good[comments + 7];  // the encoder's name, shorter than 256 bytes
    // After the 7 bytes of the mark comes the codebook count, so the first codebook starts at
    // offset 8. Its own mark takes 3 bytes and its dimensions follow at 11, which is where the two
    // codebook cases write.
    const size_t setup = Find(good, "\x05vorbis");
    // Messages count pages from 1 while the list counts from 0, so entry 2 is page 3. It is the
    // first page after those that hold the headers.
    const std::string page3 = "page 3 (at byte " + std::to_string(pages[2]) + ")";
    // Cuts, joins and the flipped bit must be caught by the page check. The cases made with Edited
    // carry right checksums, so they reach the checks behind it. The problem is looked for as a
    // part of the message.
    const struct {
        const char* label;
        std::vector<uint8_t> bytes;
        std::string problem;
    } cases[] = {
        {"empty", {}, "not an Ogg file"},
        {"a WAV file", {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not an Ogg file"},
        {"cut in the first page", part(0, 20), "page 1 (at byte 0) is cut short"},
        {"cut in a page's segment table", part(0, pages[2] + 28), page3 + " is cut short"},
        {"cut in a page's body", part(0, pages[3] - 1), page3 + " is cut short"},
        {"cut after a whole page", part(0, pages[3]), "the stream's last page is missing: the file is cut short"},
        {"a flipped bit", flipped, page3 + " is damaged (its checksum does not match)"},
        {"two files in one", joined({good, good}), "bytes follow the stream's last page"},
        {"bytes between pages", joined({part(0, pages[2]), {0, 0, 0}, part(pages[2], good.size())}),
         page3 + ": no page starts where the one before ends"},
        {"pages swapped",
         joined({part(0, pages[2]), part(pages[3], pages[4]), part(pages[2], pages[3]), part(pages[4], good.size())}),
         page3 + " is out of order (numbered as page 4)"},
        {"Ogg version 1", Edited(good, 4, {1}), "page 1 (at byte 0): Ogg version 1 (only 0 is read)"},
        {"no start mark", Edited(good, 5, {0}), "is not marked as the start of a stream"},
        {"another stream's page", Edited(good, pages[2] + 14, {9}), page3 + " starts another stream (only one is read)"},
        {"not Vorbis", Edited(good, id + 6, {'z'}), "not a Vorbis stream"},
        {"sample rate past the hardware", Edited(good, id + 12, {0, 0, 0, 1}), "sample rate 16777216 Hz (only 1 to 384000)"},
        {"three channels", SoundGen::EncodeOggVorbis(Chord(2000, 3, 22050), 0.3f), "3 channels (only mono or stereo)"},
        {"a codebook's mark damaged", Edited(good, setup + 8, {'X'}), "codebook 1 is damaged (no codebook starts there)"},
        {"a codebook of no dimensions", Edited(good, setup + 11, {0, 0}), "codebook 1 is empty"},
        {"the encoder's name past the comments", Edited(good, comments + 7, {0, 0, 0, 1}),
         "the comment header is damaged (a length runs past it)"},
        {"more comments than bytes", Edited(good, comments + 11 + vendor, {0xff, 0xff, 0xff, 0xff}),
         "the comment header is damaged (more comments than it holds)"},
        {"a continuation mark changed", Edited(good, pages[2] + 5, {static_cast<uint8_t>(good[pages[2] + 5] ^ 1)}),
         page3 + (good[pages[2] + 5] & 1 ? " does not go on with the packet the page before left open"
                                         : " goes on with a packet that the page before ended")},
        {"headers and no sound", silent, "the stream holds no sound"},
    };
    for (const auto& c : cases) {
        try {
            ReadOggVorbis(c.bytes, "data/Sounds/Clips/Broken.ogg");
            ADD_FAILURE() << c.label << ": no error";
        } catch (const DataError& error) {
            EXPECT_EQ(error.file, "data/Sounds/Clips/Broken.ogg") << c.label;
            EXPECT_NE(error.problem.find(c.problem), std::string::npos) << c.label << ": " << error.what();
        }
    }
    // A file that cannot be opened is reported with the same error type as a damaged one, so
    // callers need to handle just one.
    EXPECT_THROW(LoadOggVorbis("/nonexistent/Missing.ogg", "data/Missing.ogg"), DataError);
}

TEST(AudioClip, DataNamesAClipByResourceAndAMissingOneIsAnError) {
    TestSupport::TempFolder data;
    WriteFile(data.Path() / "Sounds/Beep.ogg", SoundGen::EncodeOggVorbis(Chord(2205, 1, 22050), 0.3f));
    Assets assets(data.Path());
    const Json node = Json::parse(R"({"good": "Sounds/Beep", "missing": "Sounds/Nope", "none": null})");
    // The reader needs the assets to turn a resource name into a clip; "Sounds/Beep" becomes
    // Sounds/Beep.ogg in the data folder.
    const DataReader r(node, "data/Def.json", {}, &assets);
    EXPECT_EQ(TestSupport::AsInData(r.Get<AudioClipRef>("good")->Name(), data.Path()), "data/Sounds/Beep.ogg");
    // An explicit null is a valid way to say "no clip" and gives an empty reference, unlike a name
    // that leads nowhere.
    EXPECT_EQ(r.Get<AudioClipRef>("none"), nullptr);
    try {
        r.Get<AudioClipRef>("missing");
        ADD_FAILURE() << "no error";
    } catch (const DataError& error) {
        // The error points at the definition and its field, where the wrong name stands, and the
        // path of the clip that was looked for is in the problem text.
        EXPECT_EQ(error.file, "data/Def.json");
        EXPECT_EQ(error.field, "missing");
        EXPECT_NE(TestSupport::AsInData(error.problem, data.Path()).find("data/Sounds/Nope.ogg"), std::string::npos)
            << error.what();
    }
}

// Which of the game's clips loop, from their sound definitions.
std::map<std::string, bool> LoopingClips() {
    std::map<std::string, bool> loops;
    for (const auto& entry : std::filesystem::directory_iterator(TestSupport::GameDataFolder() / "Sounds/SoundDatas")) {
        const Json definition = Json::parse(std::ifstream(entry.path()));
        const std::string clip = definition.at("audioClip");
        // The key is the part after the last slash, so "Sounds/Clips/Win" is kept as "Win". A name
        // without a slash is kept whole, because npos + 1 is 0. Should two definitions name the
        // same clip, the one read last decides.
        loops[clip.substr(clip.rfind('/') + 1)] = definition.at("isLoop");
    }
    return loops;
}

// The shipped files against the generator's own samples: the encoding loses nothing one could
// hear. The bound is a difference below -30 dBFS and at least 15 dB under the clip's own level
// (the quiet ambience is at -24 dBFS); at the generator's quality the clips are at -35 to
// -47 dBFS, 20 to 31 dB under their level. Past it: the lowest qualities (the sirens' harmonics
// at -28 dBFS), a file not made again after the generator changed, and the sound shifted by one
// sample (the sirens and bells at -19 to -23 dBFS). A one-shot may be 2 ms off in length; a
// loop must be exact, as a sample more or less is a tick at its seam every time round.
TEST(GameSounds, ShippedFilesSoundAsTheGeneratorMadeThem) {
    const std::map<std::string, bool> loops = LoopingClips();
    for (const AudioClip& made : SoundGen::GameSounds()) {
        SCOPED_TRACE(made.Name());
        const AudioClipRef shipped =
            LoadOggVorbis(TestSupport::GameDataFolder() / "Sounds/Clips" / (made.Name() + ".ogg"), made.Name());
        // The rate and the channels end the test when they differ, because a comparison sample by
        // sample means nothing between two formats.
        ASSERT_EQ(shipped->SampleRate(), made.SampleRate());
        ASSERT_EQ(shipped->Channels(), made.Channels());
        // Covers just the samples both clips have; the lengths are checked on their own further
        // down.
        const double difference = Difference(shipped->Samples(), made.Samples());
        const double level = Level(made.Samples());
        // Positive when the shipped file is the longer one.
        const double lengthMs = (shipped->Length() - made.Length()) * 1000.0;
        std::printf("%-22s difference %6.1f dBFS, the clip %6.1f dBFS, length %+.1f ms\n", (made.Name() + ".ogg:").c_str(),
                    difference, level, lengthMs);
        EXPECT_LT(difference, -30.0);
        EXPECT_LT(difference, level - 15.0);
        // Checked with an assertion because the lookup below throws for a clip that is not in the
        // map.
        ASSERT_TRUE(loops.count(made.Name())) << "no sound definition plays it";
        // A loop is compared in frames. For a one-shot 2 ms are allowed, which at 22050 Hz is 44
        // samples.
        if (loops.at(made.Name()))
            EXPECT_EQ(shipped->FrameCount(), made.FrameCount()) << "a loop of another length";
        else
            EXPECT_LE(std::abs(lengthMs), 2.0);
    }
}

// The shipped clips as the game plays them: the format it expects, short, audible, no click at
// the ends (the ambience must also run from its end into its start without a jump).
TEST(GameSounds, ShippedClipsAreShortAudibleAndClean) {
    const char* names[] = {"HitCar", "AmbulanceMove", "Merge", "Ambiance", "AmbulanceLongMove", "Win", "Fail", "CarMove"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const bool ambience = std::strcmp(name, "Ambiance") == 0;
        const AudioClipRef clip =
            LoadOggVorbis(TestSupport::GameDataFolder() / "Sounds/Clips" / (std::string(name) + ".ogg"), name);
        EXPECT_EQ(clip->SampleRate(), 22050);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_GT(clip->Length(), 0.1);
        EXPECT_LE(clip->Length(), ambience ? 6.0 : 2.0);
        int peak = 0;
        // Widened to int before taking the absolute value, as -32768 has no positive counterpart
        // in 16 bits.
        for (int16_t s : clip->Samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000);
        // A peak at the very top of the range would point to clipped sound. The lower bound of
        // 3000 is about -21 dBFS.
        EXPECT_LT(peak, 32767);
        const auto& s = clip->Samples();
        if (ambience) {
            // Judges the seam by how much the clip moves between its first samples, with 64 added
            // so that a nearly flat start does not make the bound zero. Steps of 10 and 12 give
            // 86, and the jump from the last sample to the first may then be up to 344.
            const int typicalStep = std::abs(s[1] - s[0]) + std::abs(s[2] - s[1]) + 64;
            EXPECT_LE(std::abs(s.front() - s.back()), 4 * typicalStep);
        } else {
            // A one-shot has to end close to zero, under 1 percent of full scale, since sound cut
            // off at a higher value is heard as a click.
            EXPECT_LT(std::abs(static_cast<int>(s.back())), 200);
        }
    }
}

// Runs sources in a full headless app, where each step advances the audio by 1/60 s. The game's
// own data is used, but user files go to a temporary folder that has to be declared before the app
// that is given its path.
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

    // The source is set up but not started. The scene owns it, so the reference holds until its
    // object is destroyed.
    AudioSource& MakeSource(AudioClipRef clip, bool loop = false, float volume = 1.0f) {
        auto* source = app.GetScene().CreateObject("Speaker")->AddComponent<AudioSource>();
        source->clip = std::move(clip);
        source->loop = loop;
        source->volume = volume;
        return *source;
    }
};

// The other tests of this fixture rely on this, as the null device times voices on the app's
// frames and not in real time.
TEST_F(AudioSourceTest, HeadlessAppPlaysOnTheNullDevice) { EXPECT_TRUE(app.GetAudio().IsNull()); }

TEST_F(AudioSourceTest, PlayTracksTheClipAndItsSettingsUntilTheClipEnds) {
    const AudioClipRef clip = Tone(0.5);
    AudioSource& source = MakeSource(clip, false, 0.4f);
    source.Play();
    ASSERT_EQ(app.GetAudio().Voices().size(), 1u);
    // Refers to the device's own voice, which is gone once the clip has ended, so it is read
    // before the steps below.
    const Voice& voice = *app.GetAudio().Voices()[0];
    EXPECT_EQ(voice.clip, clip);
    EXPECT_FALSE(voice.settings.loop);
    EXPECT_FLOAT_EQ(voice.settings.volume, 0.4f);
    app.Step(29);  // 29/60 s < 0.5 s
    EXPECT_TRUE(source.IsPlaying());
    // The 30th frame brings the voice to exactly 0.5 s. Reaching the length is enough to end it,
    // and the device drops the voice in the same step.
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
    // At pitch 2 the 0.5 s clip lasts 0.25 s, which is 15 frames.
    app.Step(15);
    EXPECT_FALSE(fast.IsPlaying());
    // 135 frames in total are 2.25 s, more than four rounds of the 0.5 s loop.
    app.Step(120);
    EXPECT_TRUE(looping.IsPlaying());
    // Changes the voice that is already sounding. It is at index 0 by now because the fast one has
    // ended and been removed.
    looping.SetVolume(0.25f);
    EXPECT_FLOAT_EQ(app.GetAudio().Voices()[0]->settings.volume, 0.25f);
}

TEST_F(AudioSourceTest, PlayOnAPlayingSourceStartsItAgainFromTheBeginning) {
    AudioSource& source = MakeSource(Tone(0.5));
    source.Play();
    app.Step(20);
    source.Play();
    // Playing again replaces the old voice; a second one beside it would sound the clip twice.
    ASSERT_EQ(app.GetAudio().Voices().size(), 1u);
    EXPECT_EQ(app.GetAudio().Voices()[0]->position, 0.0);
    // 40 frames since the first play are about 0.67 s, past the clip's 0.5 s, but just 20 of them
    // belong to the new voice.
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
    // Gives the destruction a frame to take effect before the voices are counted.
    app.Step();
    EXPECT_TRUE(app.GetAudio().Voices().empty());
}

TEST_F(AudioSourceTest, PlayOnStartPlaysWhenTheSourceWakes) {
    Object* object = app.GetScene().CreateObject("Speaker");
    // Made inactive before the source is added, so that the source does not wake until its clip
    // and its flag have been set.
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
    // Muting acts on the output and leaves the voices alone, so a loop is still there when the
    // mute is lifted.
    EXPECT_TRUE(source.IsPlaying());
    app.GetAudio().SetMuted(false);
    EXPECT_FALSE(app.GetAudio().IsMuted());
}

TEST_F(AudioSourceTest, LosingTheFocusSuspendsTheSoundAndKeepsThePlayersMute) {
    AudioSource& source = MakeSource(Tone(1.0), true);
    source.Play();
    AudioDevice& audio = app.GetAudio();
    std::vector<bool> notices;
    // Records each notice, so the counts below also show that a change is announced once and not
    // on each of the frames spent away.
    app.OnFocusChanged.Add(&app, [&](bool focused) { notices.push_back(focused); });

    app.SetFocused(false);
    EXPECT_FALSE(audio.IsSuspended()) << "seen at the next frame's poll";
    app.Step();
    EXPECT_FALSE(app.IsFocused());
    EXPECT_TRUE(audio.IsSuspended());
    // Silence comes from the mute or the suspension, whichever is on. Here it is the suspension
    // alone, as the player has muted nothing.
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
    // Lifts the mute while the focus is still away, so the suspension now has to keep the sound
    // off by itself until the focus returns.
    audio.SetMuted(false);
    EXPECT_TRUE(audio.IsSilent());
    app.SetFocused(true);
    app.Step();
    EXPECT_FALSE(audio.IsSilent());
    // Three losses and three returns of the focus, each announced once; the mute changes in
    // between add none.
    EXPECT_EQ(notices.size(), 6u);
}

// The browser's device on a null output that the test can look into.
class LazyAudioDeviceTest : public ::testing::Test {
protected:
    // Counts calls of the factory, to show when the output is opened and that it is opened once.
    int opened = 0;
    // Owned by the device and only watched here. It is null until the first gesture has opened the
    // output, so OutputClips must not be called before that.
    NullAudioDevice* output = nullptr;
    // Called by the device when it wants its output. It writes to the two members above, which are
    // declared first so that they are initialized before the device exists.
    LazyAudioDevice device{[this](std::string*) -> std::unique_ptr<AudioDevice> {
        ++opened;
        auto made = std::make_unique<NullAudioDevice>();
        output = made.get();
        return made;
    }};

    // Lists what would really be heard, as opposed to the voices the lazy device itself keeps
    // track of.
    std::vector<AudioClipRef> OutputClips() const {
        std::vector<AudioClipRef> out;
        for (const Voice* voice : output->Voices()) out.push_back(voice->clip);
        return out;
    }
};

TEST_F(LazyAudioDeviceTest, LoopsPlayedBeforeTheFirstGestureSoundAfterItAndOneShotsAreNotHeard) {
    const AudioClipRef ambience = Tone(2.0), merge = Tone(0.5), win = Tone(0.5);
    // The settings are loop, volume and pitch, in this order.
    const VoiceId loop = device.Play(ambience, {true, 0.3f, 1.0f});
    const VoiceId once = device.Play(merge, {});
    device.Update(0.25);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(device.IsNull());
    // Half of the 0.5 s one-shot has passed although there is no output yet.
    EXPECT_DOUBLE_EQ(device.FindVoice(once)->position, 0.25) << "timed on the clock meanwhile";

    device.OnUserGesture();
    ASSERT_EQ(opened, 1);
    EXPECT_FALSE(device.IsNull());
    // The one-shot is still counted as playing at this point but is not handed over, since it
    // would start late and out of place. The loop is, with the volume it was given.
    EXPECT_EQ(OutputClips(), std::vector<AudioClipRef>{ambience});
    EXPECT_FLOAT_EQ(output->Voices()[0]->settings.volume, 0.3f);
    // The id given out before the output existed stays valid, and the change is passed on to the
    // voice that stands for it there.
    device.Change(loop, {true, 0.6f, 1.0f});
    EXPECT_FLOAT_EQ(output->Voices()[0]->settings.volume, 0.6f);

    // The one-shot still ends on time; a new one plays on the output and ends with it.
    device.Update(0.25);
    EXPECT_FALSE(device.IsPlaying(once));
    const VoiceId late = device.Play(win, {});
    EXPECT_EQ(OutputClips(), (std::vector<AudioClipRef>{ambience, win}));
    // The clip has 0.5 s, so this update leaves it playing and the next one, of 0.3 s, ends it on
    // both devices.
    device.Update(0.2);
    EXPECT_DOUBLE_EQ(device.FindVoice(late)->position, 0.2);
    device.Update(0.3);
    EXPECT_FALSE(device.IsPlaying(late));
    EXPECT_EQ(OutputClips(), std::vector<AudioClipRef>{ambience});

    // A further gesture must keep the open output, or the loop that is playing there would be
    // lost.
    device.OnUserGesture();
    EXPECT_EQ(opened, 1);
    device.Stop(loop);
    EXPECT_TRUE(output->Voices().empty());
}

TEST_F(LazyAudioDeviceTest, SilenceBeforeTheOutputOpensCarriesOverAndFollowsBothSwitches) {
    device.SetMuted(true);
    // Both switches are set while there is no output to pass them to, so the device has to
    // remember them and apply them on opening.
    device.SetSuspended(true);
    device.OnUserGesture();
    EXPECT_TRUE(output->IsMuted());
    device.SetMuted(false);
    // The output has one mute that stands for both switches, so it is lifted only when neither of
    // them asks for silence.
    EXPECT_TRUE(output->IsMuted()) << "still suspended";
    device.SetSuspended(false);
    EXPECT_FALSE(output->IsMuted());
}

TEST(LazyAudioDevice, AnOutputThatCannotOpenLeavesItSilentAndIsNotAskedAgain) {
    int asked = 0;
    LazyAudioDevice device([&](std::string* whyNot) -> std::unique_ptr<AudioDevice> {
        ++asked;
        *whyNot = "no audio context";
        // No output and a reason in the string is how a factory reports failure.
        return nullptr;
    });
    const VoiceId loop = device.Play(Tone(1.0), {true});
    const VoiceId once = device.Play(Tone(0.5), {});
    Log::Capture capture;
    device.OnUserGesture();
    // The second gesture is there for the count below: after one failure the factory is not called
    // again.
    device.OnUserGesture();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(device.IsNull());
    // Voices are still timed without an output. The one-shot of 0.5 s ends, and game code waiting
    // for its end is not held up, while the loop goes on.
    device.Update(0.5);
    EXPECT_TRUE(device.IsPlaying(loop));
    EXPECT_FALSE(device.IsPlaying(once));
}

// OpenAL's own null output: a real device and context whose sound goes nowhere.
TEST(OpenAlAudioDevice, PlaysChangesAndStopsVoicesOnARealContext) {
    // Has to be set before the device is opened, as OpenAL Soft picks its driver from this
    // variable. It lets the test run on a machine without sound hardware.
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::string whyNot;
    auto device = OpenAlAudioDevice::Open(&whyNot);
    // Stops here with the device's own reason, because the lines below use the device without a
    // check.
    ASSERT_NE(device, nullptr) << whyNot;
    EXPECT_FALSE(device->IsNull());
    // Stereo at 22050 Hz, while the one-shot below is mono at 1000 Hz, so both channel layouts and
    // two sample rates reach OpenAL.
    const AudioClipRef clip = Tone(1.0, 2, 22050);
    const VoiceId looping = device->Play(clip, {true, 0.5f, 1.0f});
    const VoiceId once = device->Play(Tone(1.0), {});
    EXPECT_TRUE(device->IsPlaying(looping));
    device->Change(looping, {true, 0.2f, 1.5f});
    EXPECT_FLOAT_EQ(device->FindVoice(looping)->settings.volume, 0.2f);
    device->SetMuted(true);
    // A muted voice must survive an update; it is silenced and not stopped.
    device->Update(1.0 / 60.0);
    EXPECT_TRUE(device->IsPlaying(looping));
    device->Stop(once);
    EXPECT_FALSE(device->IsPlaying(once));
    device->StopAll();
    EXPECT_TRUE(device->Voices().empty());
}

}  // namespace
