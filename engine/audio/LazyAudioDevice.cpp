/*
 * Runs voices on the frame clock until the first gesture opens the real output, then forwards to
 * it. A voice's backend field holds the output's own voice id, or 0 while the output does not play
 * it.
 */
#include "engine/audio/LazyAudioDevice.h"

namespace Engine {

std::string LazyAudioDevice::Describe() const {
    if (output) return output->Describe();
    return asked ? "null" : "waiting for the first gesture";
}

void LazyAudioDevice::OnUserGesture() {
    if (asked) return;
    // Set before opening, so a failed attempt is not repeated.
    asked = true;
    std::string whyNot;
    output = opener(&whyNot);
    opener = nullptr;
    if (!output) {
        WarnNoSoundDevice(whyNot);
        return;
    }
    output->SetMuted(IsSilent());
    ForEachVoice([this](Voice& voice) {
        // Loops start from their beginning; one-shot sounds already under way run out silently on
        // the clock.
        if (voice.settings.loop) StartVoice(voice);
    });
}

void LazyAudioDevice::StartVoice(Voice& voice) {
    if (output) voice.backend = output->Play(voice.clip, voice.settings);
}

void LazyAudioDevice::StopVoice(Voice& voice) {
    if (output && voice.backend) output->Stop(voice.backend);
    voice.backend = 0;
}

void LazyAudioDevice::ChangeVoice(Voice& voice) {
    if (output && voice.backend) output->Change(voice.backend, voice.settings);
}

bool LazyAudioDevice::AdvanceVoice(Voice& voice, double delta) {
    if (!voice.backend) return AdvanceOnClock(voice, delta);
    const Voice* played = output->FindVoice(voice.backend);
    // Refresh has already updated the output this frame, so a voice missing there has finished.
    if (!played) return true;
    voice.position = played->position;
    return false;
}

void LazyAudioDevice::ApplySilent(bool silent) {
    if (output) output->SetMuted(silent);
}

void LazyAudioDevice::Refresh(double delta) {
    if (output) output->Update(delta);
}

}  // namespace Engine
