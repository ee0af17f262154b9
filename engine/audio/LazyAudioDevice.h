#pragma once
// LazyAudioDevice: a device whose output opens only at the player's first gesture, for the
// browser, which lets a page start sound only after a press, touch or key. Until then its voices
// run on the frame clock, as on the null device. When the output opens, the looping voices still
// alive start on it from their beginning (an ambience played at start-up is heard from the first
// tap on); one-shot voices asked for before are not heard and end on the clock. Mute and
// suspension carry over. An output that cannot be opened leaves the device silent for good (one
// warning), and it is not asked again.
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace Engine {

class LazyAudioDevice final : public AudioDevice {
public:
    // Opens the output; null with the reason in `whyNot` when there is none.
    using Opener = std::function<std::unique_ptr<AudioDevice>(std::string* whyNot)>;

    explicit LazyAudioDevice(Opener opener) : opener(std::move(opener)) {}

    bool IsNull() const override { return !output; }
    std::string Describe() const override;
    void OnUserGesture() override;

    // The output once it is open (null before, or when it could not be opened).
    AudioDevice* Output() const { return output.get(); }

protected:
    void StartVoice(Voice& voice) override;
    void StopVoice(Voice& voice) override;
    void ChangeVoice(Voice& voice) override;
    bool AdvanceVoice(Voice& voice, double delta) override;
    void ApplySilent(bool silent) override;
    void Refresh(double delta) override;

private:
    Opener opener;
    std::unique_ptr<AudioDevice> output;  // a voice's backend handle is its voice id there
    bool asked = false;
};

}  // namespace Engine
