#include "emergency/SoundBrain.h"

#include "engine/core/Log.h"

namespace Quillmoor::Core::Sounds {

void SoundBrain::InitializeBrain() { Engine::Log::Debug("[SoundBrain] InitializeBrain"); }

}  // namespace Quillmoor::Core::Sounds
