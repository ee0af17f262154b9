/*
 * Registers the audio components by letting AudioSource bind its fields.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioSource.h"

namespace Engine {

void RegisterAudioComponents(ComponentRegistry& registry) {
    AudioSource::Bind(registry);
}

}  // namespace Engine
