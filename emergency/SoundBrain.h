#pragma once
// SoundBrain: the named sounds of the game. It comes up first at start-up.
#include "core/Singleton.h"

namespace Quillmoor::Core::Sounds {

class SoundBrain : public Helpers::Singleton<SoundBrain> {
public:
    // Called once by GameBrain at start-up. The sound definitions arrive with the audio device.
    void InitializeBrain();
};

}  // namespace Quillmoor::Core::Sounds
