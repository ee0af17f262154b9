#pragma once
// SoundData: the definition of one named sound, a data asset in "Sounds/SoundDatas/":
//   { "audioName": "AmbulanceMove", "audioClip": "Sounds/Clips/AmbulanceMove",
//     "isLoop": false, "playOnAwake": false, "volume": 0.8, "pitch": 1 }
// audioName is matched against the names of Enum_Sounds and names the object that plays it.
// (The authoring tool also stores an audio source and an editor flag; no run-time code reads
// them, so only the flag is accepted here.)
#include <string>

#include "engine/assets/DataReader.h"
#include "engine/audio/AudioClip.h"

namespace Quillmoor::Core::Sounds {

struct SoundData {
    // Where the definitions are loaded from at run time.
    static constexpr const char* SOUND_FOLDER = "Sounds/SoundDatas/";

    std::string audioName;
    Engine::AudioClipRef audioClip;
    bool isLoop = false;
    bool playOnAwake = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool inWindowEditor = false;

    static SoundData Read(const Engine::DataReader& r);
};

}  // namespace Quillmoor::Core::Sounds
