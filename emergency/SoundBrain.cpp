#include "emergency/SoundBrain.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"

namespace Quillmoor::Core::Sounds {

void SoundBrain::InitializeBrain() {
    Engine::Log::Debug("[SoundBrain] InitializeBrain");
    muted = Engine::App::Current().GetPrefs().GetInt(AUDIO_KEY, 1) == 0;
}

void SoundBrain::SetMuted(bool value) {
    muted = value;
    Engine::App::Current().GetPrefs().SetInt(AUDIO_KEY, value ? 0 : 1);
}

}  // namespace Quillmoor::Core::Sounds
