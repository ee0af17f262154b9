#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/assets/Assets.h"
#include "engine/assets/DataError.h"

namespace Engine {
namespace {

// The highest rate of common audio hardware; anything above is a damaged header.
constexpr uint32_t MAX_SAMPLE_RATE = 384000;

uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t ReadU16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
void PutU32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}
bool TagIs(const std::vector<uint8_t>& b, size_t at, const char* tag) {
    return std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name(std::move(name)), sampleRate(sampleRate), channels(channels), samples(std::move(samples)) {}

AudioClipRef AudioClip::LoadWav(const std::filesystem::path& file, const std::string& displayName) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(displayName, "", "cannot open the sound file");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseWav(bytes, displayName);
}

AudioClipRef AudioClip::ParseWav(const std::vector<uint8_t>& bytes, const std::string& displayName) {
    auto fail = [&](const std::string& problem) -> void { throw DataError(displayName, "", problem); };
    if (bytes.size() < 12 || !TagIs(bytes, 0, "RIFF") || !TagIs(bytes, 8, "WAVE")) fail("not a RIFF/WAVE file");
    int channels = 0, sampleRate = 0, bits = 0;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = ReadU32(bytes, at + 4);
        const size_t body = at + 8;
        // Compared as a remainder, so a size near 4 GB cannot wrap a 32-bit size_t (the browser's).
        if (size > bytes.size() - body) fail("a chunk runs past the end of the file");
        if (TagIs(bytes, at, "fmt ")) {
            if (size < 16) fail("the format chunk is too short");
            const uint16_t format = ReadU16(bytes, body);
            channels = ReadU16(bytes, body + 2);
            const uint32_t rate = ReadU32(bytes, body + 4);
            bits = ReadU16(bytes, body + 14);
            if (format != 1) fail("not PCM (format " + std::to_string(format) + ")");
            if (bits != 16) fail(std::to_string(bits) + "-bit samples (only 16-bit is read)");
            if (channels != 1 && channels != 2) fail(std::to_string(channels) + " channels (only mono or stereo)");
            if (rate == 0 || rate > MAX_SAMPLE_RATE)
                fail("sample rate " + std::to_string(rate) + " Hz (only 1 to " + std::to_string(MAX_SAMPLE_RATE) + ")");
            sampleRate = static_cast<int>(rate);
            haveFormat = true;
        } else if (TagIs(bytes, at, "data")) {
            if (!haveFormat) fail("the data chunk comes before the format chunk");
            // Whole frames only: an odd byte or half a stereo frame at the end is dropped.
            const size_t frameBytes = 2 * static_cast<size_t>(channels);
            std::vector<int16_t> samples(size / frameBytes * static_cast<size_t>(channels));
            if (samples.empty()) fail("the data chunk holds no whole sample frame");
            for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(ReadU16(bytes, body + 2 * i));
            return std::make_shared<const AudioClip>(displayName, sampleRate, channels, std::move(samples));
        }
        // The pad byte after an odd chunk may be missing at the very end: the loop then stops.
        at = body + size + (size & 1);
    }
    fail(haveFormat ? "no data chunk" : "no format chunk");
    return nullptr;
}

std::vector<uint8_t> AudioClip::EncodeWav() const {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    PutTag(b, "RIFF");
    PutU32(b, 36 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    PutU32(b, 16);
    PutU16(b, 1);
    PutU16(b, static_cast<uint16_t>(channels));
    PutU32(b, static_cast<uint32_t>(sampleRate));
    PutU32(b, static_cast<uint32_t>(sampleRate * channels * 2));
    PutU16(b, static_cast<uint16_t>(channels * 2));
    PutU16(b, 16);
    PutTag(b, "data");
    PutU32(b, dataBytes);
    for (int16_t s : samples) PutU16(b, static_cast<uint16_t>(s));
    return b;
}

AudioClipRef DataCodec<AudioClipRef>::Read(const DataReader& r) {
    if (r.IsNull()) return nullptr;
    const std::string name = r.As<std::string>();
    if (!r.GetAssets()) r.Fail("a sound clip can only be read from the data folder");
    const std::string wav = name + ".wav";
    const std::filesystem::path file = r.GetAssets()->DataDir() / wav;
    if (!std::filesystem::is_regular_file(file))
        r.Fail("no sound clip \"" + name + "\" (no file " + file.generic_string() + ")");
    return AudioClip::LoadWav(file, file.generic_string());
}

}  // namespace Engine
