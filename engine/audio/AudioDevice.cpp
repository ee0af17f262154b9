/*
 * Keeps the table of live voices and leaves the sound to a backend through virtual hooks. Play
 * enters a voice and starts it, Update advances the voices and releases those the backend reports
 * as finished, and Stop and Change ignore an id that is no longer in the table. Mute and
 * suspension merge into one silent state, and the backend is told only when that state changes.
 */
#include "engine/audio/AudioDevice.h"

#include <atomic>
#include <cmath>

#include "engine/audio/LazyAudioDevice.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/core/Log.h"

namespace Engine {

VoiceId AudioDevice::Play(const AudioClipRef& clip, const VoiceSettings& settings) {
    if (!clip) return 0;
    Voice voice;
    voice.id = nextId++;
    voice.clip = clip;
    voice.settings = settings;
    // Stored before it starts, so the backend works on the lasting entry and can write its handle
    // there; a map entry stays in place as others come and go.
    Voice& stored = voices.emplace(voice.id, std::move(voice)).first->second;
    StartVoice(stored);
    return stored.id;
}

void AudioDevice::Stop(VoiceId id) {
    auto it = voices.find(id);
    if (it == voices.end()) return;
    StopVoice(it->second);
    voices.erase(it);
}

void AudioDevice::StopAll() {
    for (auto& [id, voice] : voices) StopVoice(voice);
    voices.clear();
}

void AudioDevice::Change(VoiceId id, const VoiceSettings& settings) {
    auto it = voices.find(id);
    if (it == voices.end()) return;
    it->second.settings = settings;
    ChangeVoice(it->second);
}

std::vector<const Voice*> AudioDevice::Voices() const {
    std::vector<const Voice*> out;
    out.reserve(voices.size());
    for (const auto& [id, voice] : voices) out.push_back(&voice);
    return out;
}

const Voice* AudioDevice::FindVoice(VoiceId id) const {
    auto it = voices.find(id);
    return it == voices.end() ? nullptr : &it->second;
}

void AudioDevice::SetMuted(bool value) {
    if (muted == value) return;
    const bool wasSilent = IsSilent();
    muted = value;
    // Unmuting while suspended changes nothing audible, so ApplySilent is not called; it comes
    // when the suspension is lifted as well.
    if (IsSilent() != wasSilent) ApplySilent(IsSilent());
}

void AudioDevice::SetSuspended(bool value) {
    if (suspended == value) return;
    const bool wasSilent = IsSilent();
    suspended = value;
    if (IsSilent() != wasSilent) ApplySilent(IsSilent());
}

bool AudioDevice::AdvanceOnClock(Voice& voice, double delta) {
    const double length = voice.clip->Length();
    voice.position += delta * static_cast<double>(voice.settings.pitch);
    if (voice.settings.loop) {
        // Keeps the overshoot: in a 3 second clip, 2.9 plus a step of 0.2 gives 3.1 and wraps to
        // 0.1. A clip of length zero is left out, as fmod by zero gives no number.
        if (length > 0.0) voice.position = std::fmod(voice.position, length);
        return false;
    }
    // Frame lengths add up with rounding: a clip exactly as long as N frames ends at the Nth.
    return voice.position >= length - 1e-9;
}

void AudioDevice::ForEachVoice(const std::function<void(Voice&)>& visit) {
    for (auto& [id, voice] : voices) visit(voice);
}

void AudioDevice::Update(double delta) {
    Refresh(delta);
    for (auto it = voices.begin(); it != voices.end();) {
        if (AdvanceVoice(it->second, delta)) {
            // The backend lets go of its handle before the entry holding it is erased.
            StopVoice(it->second);
            it = voices.erase(it);
        } else {
            ++it;
        }
    }
}

void WarnNoSoundDevice(const std::string& whyNot) {
    static std::atomic<bool> warned{false};
    if (!warned.exchange(true)) Log::Warning("Audio: no sound device (" + whyNot + "); playing silently");
}

std::unique_ptr<AudioDevice> OpenAudioDevice(bool headless) {
    if (headless) return std::make_unique<NullAudioDevice>();
#ifdef __EMSCRIPTEN__
    // A page that makes an audio context before the player has touched it gets a silent one
    // and a console warning.
    return std::make_unique<LazyAudioDevice>(
        [](std::string* whyNot) -> std::unique_ptr<AudioDevice> { return OpenAlAudioDevice::Open(whyNot); });
#else
    std::string whyNot;
    if (auto device = OpenAlAudioDevice::Open(&whyNot)) return device;
    WarnNoSoundDevice(whyNot);
    return std::make_unique<NullAudioDevice>();
#endif
}

}  // namespace Engine
