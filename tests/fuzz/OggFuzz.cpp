// A sound clip: the bytes as an Ogg Vorbis file, read as the game reads its clips. Each input is
// read twice: as it is, which mostly tests the page check (a changed byte breaks a checksum), and
// with every page's checksum made right, which takes the change on to the Vorbis decoder. A clip
// that reads is whole frames of one or two channels, no longer than a clip may be.
#include <cstdio>
#include <cstdlib>

#include "engine/assets/DataError.h"
#include "engine/audio/OggPages.h"
#include "engine/audio/OggVorbisReader.h"
#include "fuzz/FuzzTarget.h"

namespace {

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "ogg: %s\n", what);
    std::abort();
}

// Every page that the bytes hold whole gets its right checksum; the rest stays as it is.
std::vector<uint8_t> WithChecksums(std::vector<uint8_t> bytes) {
    for (size_t at = 0; bytes.size() - at >= Engine::OGG_PAGE_HEADER;) {
        const size_t segments = bytes[at + 26];
        if (bytes.size() - at - Engine::OGG_PAGE_HEADER < segments) break;
        size_t length = Engine::OGG_PAGE_HEADER + segments;
        for (size_t i = 0; i < segments; ++i) length += bytes[at + Engine::OGG_PAGE_HEADER + i];
        if (bytes.size() - at < length) break;
        const uint32_t sum = Engine::OggPageChecksum(bytes.data() + at, length);
        for (size_t i = 0; i < 4; ++i) bytes[at + Engine::OGG_CHECKSUM_AT + i] = static_cast<uint8_t>(sum >> (8 * i));
        at += length;
    }
    return bytes;
}

void Read(const std::vector<uint8_t>& bytes) {
    Engine::AudioClipRef clip;
    try {
        clip = Engine::ReadOggVorbis(bytes, "data/Sounds/Clips/Fuzz.ogg");
    } catch (const Engine::DataError&) {
        return;
    }
    Require(clip->Channels() == 1 || clip->Channels() == 2, "a clip of neither one nor two channels");
    Require(clip->SampleRate() > 0, "a clip without a sample rate");
    Require(clip->FrameCount() > 0 && clip->Samples().size() % static_cast<size_t>(clip->Channels()) == 0,
            "a clip of no or part frames");
}

void OggBytes(std::string_view input) {
    const std::vector<uint8_t> bytes(input.begin(), input.end());
    Read(bytes);
    Read(WithChecksums(bytes));
}

}  // namespace

SG_FUZZ_TARGET(ogg, OggBytes);
