#pragma once
// OggVorbisReader: a sound clip from an Ogg Vorbis file (mono or stereo), decoded whole into
// 16-bit PCM when it loads. The pages are checked first (OggPages.h), then stb_vorbis decodes
// the stream within a fixed amount of memory. A missing or broken file throws a DataError that
// names `displayName`.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Engine {

AudioClipRef LoadOggVorbis(const std::filesystem::path& file, const std::string& displayName);
// The same from the bytes of a file.
AudioClipRef ReadOggVorbis(const std::vector<uint8_t>& bytes, const std::string& displayName);

}  // namespace Engine
