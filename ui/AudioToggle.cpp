/*
 * Shows one of two objects according to the sound brain's muted state, read afresh on each call.
 */
#include "ui/AudioToggle.h"

#include "emergency/SoundBrain.h"
#include "engine/assets/ComponentRegistry.h"

namespace Quillmoor::Core::UI {

void AudioToggle::Show() {
    const auto* sounds = Sounds::SoundBrain::Instance();
    // Without a sound brain the sound counts as on; either object may also be missing.
    const bool muted = sounds && sounds->IsMuted();
    if (Engine::Object* on = soundOn.Get()) on->SetActive(!muted);
    if (Engine::Object* off = soundOff.Get()) off->SetActive(muted);
}

void AudioToggle::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<AudioToggle>("AudioToggle")
        .Field("soundOn", &AudioToggle::soundOn)
        .Field("soundOff", &AudioToggle::soundOff);
}

}  // namespace Quillmoor::Core::UI
