#pragma once
// NullAudioDevice: plays nothing, but keeps time: a voice runs for its clip's length divided by
// its pitch, then is released (a looping one runs until stopped). Headless runs and machines
// without a sound card use it.
#include "engine/audio/AudioDevice.h"

namespace Engine {

class NullAudioDevice final : public AudioDevice {
public:
    bool IsNull() const override { return true; }
    std::string Describe() const override { return "null"; }

protected:
    void StartVoice(Voice&) override {}
    void StopVoice(Voice&) override {}
    void ChangeVoice(Voice&) override {}
    bool AdvanceVoice(Voice& voice, double delta) override { return AdvanceOnClock(voice, delta); }
    void ApplySilent(bool) override {}
};

}  // namespace Engine
