#pragma once
// AudioClip: a sound held in memory as 16-bit PCM (mono or stereo, interleaved). Clips come from
// WAV files under the data folder ("Sounds/Clips/Merge" is data/Sounds/Clips/Merge.wav) or are
// built from samples (the sound generator, tests). A clip never changes once made, so devices
// and sources share it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/DataReader.h"

namespace Engine {

class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);

    // Reads a RIFF/WAVE file of 16-bit PCM; a missing or broken file throws a DataError that
    // names `displayName`.
    static std::shared_ptr<const AudioClip> LoadWav(const std::filesystem::path& file, const std::string& displayName);
    // The same from the bytes of a file.
    static std::shared_ptr<const AudioClip> ParseWav(const std::vector<uint8_t>& bytes, const std::string& displayName);
    // The WAV file's bytes (16-bit PCM), as the sound generator writes them.
    std::vector<uint8_t> EncodeWav() const;

    const std::string& Name() const { return name; }
    int SampleRate() const { return sampleRate; }
    int Channels() const { return channels; }
    const std::vector<int16_t>& Samples() const { return samples; }
    size_t FrameCount() const { return samples.size() / static_cast<size_t>(channels); }
    double Length() const { return static_cast<double>(FrameCount()) / sampleRate; }

private:
    std::string name;
    int sampleRate;
    int channels;
    std::vector<int16_t> samples;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// A clip in data is its resource name under the data folder, without ".wav":
//   "audioClip": "Sounds/Clips/Merge"
// null reads as no clip.
template <>
struct DataCodec<AudioClipRef> {
    static AudioClipRef Read(const DataReader& r);
};

}  // namespace Engine
