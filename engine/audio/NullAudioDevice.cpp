#include "engine/audio/NullAudioDevice.h"

#include <cmath>

namespace Engine {

bool NullAudioDevice::AdvanceVoice(Voice& voice, double delta) {
    const double length = voice.clip->Length();
    voice.position += delta * static_cast<double>(voice.settings.pitch);
    if (voice.settings.loop) {
        if (length > 0.0) voice.position = std::fmod(voice.position, length);
        return false;
    }
    // Frame lengths add up with rounding: a clip exactly as long as N frames ends at the Nth.
    return voice.position >= length - 1e-9;
}

}  // namespace Engine
