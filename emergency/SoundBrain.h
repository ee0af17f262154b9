#pragma once
// SoundBrain: the named sounds of the game. It comes up first at start-up. The player's audio
// choice lives here: muted or not, remembered across launches.
#include "core/Singleton.h"

namespace Quillmoor::Core::Sounds {

class SoundBrain : public Helpers::Singleton<SoundBrain> {
public:
    static constexpr const char* AUDIO_KEY = "audioEnabled";

    // Called once by GameBrain at start-up: restores the stored audio choice.
    void InitializeBrain();

    bool IsMuted() const { return muted; }
    // Mutes or unmutes every sound and stores the choice.
    void SetMuted(bool value);

private:
    bool muted = false;
};

}  // namespace Quillmoor::Core::Sounds
