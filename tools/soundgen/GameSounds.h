#pragma once
// GameSounds: the game's sound clips as the sound generator makes them, 16-bit mono PCM at
// GAME_SOUND_RATE, each named as its file under Sounds/Clips without the extension ("Merge").
// Every clip is made from a few oscillators, noise and envelopes, deterministically, so making
// them again gives the same samples. The generator encodes them into data/Sounds/Clips; the
// tests hold the files there against them.
#include <vector>

#include "engine/audio/AudioClip.h"

namespace SoundGen {

constexpr int GAME_SOUND_RATE = 22050;

std::vector<Engine::AudioClip> GameSounds();

}  // namespace SoundGen
