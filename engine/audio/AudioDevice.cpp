#include "engine/audio/AudioDevice.h"

#include <atomic>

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
    muted = value;
    ApplyMute(value);
}

void AudioDevice::Update(double delta) {
    for (auto it = voices.begin(); it != voices.end();) {
        if (AdvanceVoice(it->second, delta)) {
            StopVoice(it->second);
            it = voices.erase(it);
        } else {
            ++it;
        }
    }
}

std::unique_ptr<AudioDevice> OpenAudioDevice(bool headless) {
    if (headless) return std::make_unique<NullAudioDevice>();
    std::string whyNot;
    if (auto device = OpenAlAudioDevice::Open(&whyNot)) return device;
    static std::atomic<bool> warned{false};
    if (!warned.exchange(true)) Log::Warning("Audio: no sound device (" + whyNot + "); playing silently");
    return std::make_unique<NullAudioDevice>();
}

}  // namespace Engine
