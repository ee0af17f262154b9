#pragma once
// OggVorbisEncoder: a clip as the bytes of an Ogg Vorbis file, through libvorbis at a quality of
// its variable bit rate (-0.1 to 1). The same clip and quality give the same bytes, so the
// committed files change only when their sound does.
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace SoundGen {

std::vector<uint8_t> EncodeOggVorbis(const Engine::AudioClip& clip, float quality);

}  // namespace SoundGen
