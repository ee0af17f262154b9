#pragma once
// stb_vorbis as the engine builds it: it decodes from memory only, to floats (the reader makes
// its own 16-bit samples). StbVorbis.cpp compiles the decoder itself; everyone else sees only
// its declarations.
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_INTEGER_CONVERSION
#ifndef SG_STB_VORBIS_IMPLEMENTATION
#define STB_VORBIS_HEADER_ONLY
#endif
#include <stb/stb_vorbis.h>
