#include "ui/AudioToggle.h"

#include "emergency/SoundBrain.h"

namespace Quillmoor::Core::UI {

void AudioToggle::Show() {
    const auto* sounds = Sounds::SoundBrain::Instance();
    const bool muted = sounds && sounds->IsMuted();
    if (Engine::Object* on = soundOn.Get()) on->SetActive(!muted);
    if (Engine::Object* off = soundOff.Get()) off->SetActive(muted);
}

}  // namespace Quillmoor::Core::UI
