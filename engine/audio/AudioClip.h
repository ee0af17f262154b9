#pragma once
// AudioClip: a sound held in memory as 16-bit PCM (mono or stereo, interleaved). Clips come from
// Ogg Vorbis files under the data folder ("Sounds/Clips/Merge" is data/Sounds/Clips/Merge.ogg,
// read by OggVorbisReader.h) or are built from samples (the sound generator, tests). A clip never
// changes once made, so devices and sources share it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/DataReader.h"

namespace Engine {

class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);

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

// A clip in data is its resource name under the data folder, without ".ogg":
//   "audioClip": "Sounds/Clips/Merge"
// null reads as no clip.
template <>
struct DataCodec<AudioClipRef> {
    static AudioClipRef Read(const DataReader& r);
};

}  // namespace Engine
