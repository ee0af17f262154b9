/*
 * Stores a clip's samples and turns a clip name in data into a path under the data folder, whose
 * Ogg file is then loaded.
 */
#include "engine/audio/AudioClip.h"

#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/audio/OggVorbisReader.h"

namespace Engine {

// The channel count must not be zero, as FrameCount divides by it.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name(std::move(name)), sampleRate(sampleRate), channels(channels), samples(std::move(samples)) {}

AudioClipRef DataCodec<AudioClipRef>::Read(const DataReader& r) {
    if (r.IsNull()) return nullptr;
    const std::string name = r.As<std::string>();
    // Without assets there is no folder to resolve the name against.
    if (!r.GetAssets()) r.Fail("a sound clip can only be read from the data folder");
    const std::filesystem::path file = r.GetAssets()->DataDir() / (name + ".ogg");
    if (!std::filesystem::is_regular_file(file))
        r.Fail("no sound clip \"" + name + "\" (no file " + file.generic_string() + ")");
    return LoadOggVorbis(file, file.generic_string());
}

}  // namespace Engine
