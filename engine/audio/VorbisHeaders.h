#pragma once
// VorbisHeaders: the three header packets of a Vorbis stream, checked before stb_vorbis reads
// them, for what it takes on trust: the comment header's lengths (it allocates and writes what
// they say), a codebook's lookup table (its size computed in floats and ints that overflow) and
// a mapping's submaps (it keeps 15). The rest of the setup is read through as the format lays it
// out and left to stb_vorbis's own checks.
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

struct VorbisFormat {
    int channels;
    int sampleRate;
};

// The stream's first packets (at least three, or the headers are cut short); throws a
// DataError naming `displayName`.
VorbisFormat CheckVorbisHeaders(const std::vector<std::vector<uint8_t>>& packets, const std::string& displayName);

}  // namespace Engine
