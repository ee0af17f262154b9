#include "engine/audio/OggVorbisReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/assets/DataError.h"
#include "engine/audio/OggPages.h"
#include "engine/audio/StbVorbis.h"
#include "engine/audio/VorbisHeaders.h"
#include "engine/core/FileBytes.h"

namespace Engine {
namespace {

// The decoder takes all its memory from this much: about four times what libvorbis's largest
// setups (stereo, high quality) need, so that a damaged header cannot ask for more.
constexpr size_t DECODER_MEMORY = 1 << 20;
// Clips are decoded whole: 32 MB of samples (over six minutes of 44.1 kHz stereo) is past any
// sound the game plays, and a damaged stream could otherwise spell out far more.
constexpr size_t MAX_SAMPLES = size_t{1} << 24;

// What is left to stb_vorbis's own checks of the setup, or memory past its share.
std::string OpenProblem(int error) {
    if (error == VORBIS_outofmem) return "its Vorbis headers ask for more memory than a sound clip may use";
    return "the Vorbis headers are damaged (decoder error " + std::to_string(error) + ")";
}

struct CloseDecoder {
    void operator()(stb_vorbis* decoder) const { stb_vorbis_close(decoder); }
};

int16_t ToSample(float value) {
    if (std::isnan(value)) return 0;
    return static_cast<int16_t>(std::lround(std::clamp(value * 32768.0f, -32768.0f, 32767.0f)));
}

}  // namespace

AudioClipRef LoadOggVorbis(const std::filesystem::path& file, const std::string& displayName) {
    const std::optional<std::string> text = ReadFileBytes(file);
    if (!text) throw DataError(displayName, "", "cannot open the sound file");
    return ReadOggVorbis(std::vector<uint8_t>(text->begin(), text->end()), displayName);
}

AudioClipRef ReadOggVorbis(const std::vector<uint8_t>& bytes, const std::string& displayName) {
    auto fail = [&](const std::string& problem) -> void { throw DataError(displayName, "", problem); };
    CheckOggPages(bytes, displayName);
    const VorbisFormat format = CheckVorbisHeaders(FirstOggPackets(bytes, 3), displayName);
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) fail("larger than 2 GB");
    const auto memory = std::make_unique<char[]>(DECODER_MEMORY);
    const stb_vorbis_alloc arena{memory.get(), static_cast<int>(DECODER_MEMORY)};
    int error = 0;
    const std::unique_ptr<stb_vorbis, CloseDecoder> decoder(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, &arena));
    if (!decoder) fail(OpenProblem(error));
    const auto channels = static_cast<size_t>(format.channels);
    std::vector<int16_t> samples;
    for (;;) {
        float** planes = nullptr;
        const int frames = stb_vorbis_get_frame_float(decoder.get(), nullptr, &planes);
        if (frames <= 0) break;
        if (static_cast<size_t>(frames) * channels > MAX_SAMPLES - samples.size())
            fail("longer than a sound clip may be (" + std::to_string(MAX_SAMPLES) + " samples)");
        for (int i = 0; i < frames; ++i)
            for (size_t c = 0; c < channels; ++c) samples.push_back(ToSample(planes[c][i]));
    }
    if (const int decodeError = stb_vorbis_get_error(decoder.get()); decodeError != VORBIS__no_error)
        fail("the Vorbis stream is damaged (decoder error " + std::to_string(decodeError) + ")");
    if (samples.empty()) fail("the stream holds no sound");
    return std::make_shared<const AudioClip>(displayName, format.sampleRate, format.channels, std::move(samples));
}

}  // namespace Engine
