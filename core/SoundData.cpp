/*
 * Builds a SoundData from its data asset, with fallbacks for every field but the name and the
 * clip, and checks the ranges once all fields are read.
 */
#include "core/SoundData.h"

namespace Quillmoor::Core::Sounds {

SoundData SoundData::Read(const Engine::DataReader& r) {
    r.ExpectObject();
    r.OnlyFields({"audioName", "audioClip", "isLoop", "playOnAwake", "volume", "pitch", "inWindowEditor"});
    SoundData data;
    data.audioName = r.Get<std::string>("audioName");
    data.audioClip = r.Get<Engine::AudioClipRef>("audioClip");
    data.isLoop = r.Get<bool>("isLoop", false);
    data.playOnAwake = r.Get<bool>("playOnAwake", false);
    data.volume = r.Get<float>("volume", 1.0f);
    data.pitch = r.Get<float>("pitch", 1.0f);
    data.inWindowEditor = r.Get<bool>("inWindowEditor", false);
    // Both ends are allowed, so 0 loads as a silent sound; pitch has no upper limit but must be
    // above 0.
    if (data.volume < 0.0f || data.volume > 1.0f) r.Field("volume").Fail("must be between 0 and 1");
    if (data.pitch <= 0.0f) r.Field("pitch").Fail("must be above 0");
    return data;
}

}  // namespace Quillmoor::Core::Sounds
