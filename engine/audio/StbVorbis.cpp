// The decoder's code, alone in this file: it is C, with global names and macros of its own.
#define SG_STB_VORBIS_IMPLEMENTATION
#include "engine/audio/StbVorbis.h"
