#pragma once
// OpenAlAudioDevice: voices as OpenAL sources over one buffer per clip (uploaded at its first
// play and kept while the device lives). Silence (mute or suspension) is the listener's gain.
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace Engine {

class OpenAlAudioDevice final : public AudioDevice {
public:
    // Opens the default output; null with the reason in `whyNot` when there is none.
    static std::unique_ptr<OpenAlAudioDevice> Open(std::string* whyNot = nullptr);
    ~OpenAlAudioDevice() override;
    OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
    OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

    bool IsNull() const override { return false; }
    std::string Describe() const override { return deviceName; }

protected:
    void StartVoice(Voice& voice) override;
    void StopVoice(Voice& voice) override;
    void ChangeVoice(Voice& voice) override;
    bool AdvanceVoice(Voice& voice, double delta) override;
    void ApplySilent(bool silent) override;

private:
    OpenAlAudioDevice() = default;
    uint32_t BufferFor(const AudioClipRef& clip);

    void* device = nullptr;   // ALCdevice
    void* context = nullptr;  // ALCcontext
    std::string deviceName;
    // Keyed by the clip; holding the clip keeps its address from being reused by another one.
    std::map<const AudioClip*, std::pair<AudioClipRef, uint32_t>> buffers;
};

}  // namespace Engine
