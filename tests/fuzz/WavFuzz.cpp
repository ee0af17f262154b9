// A sound clip: the bytes as a WAV file, read as the game reads its clips. A clip that reads is
// whole frames of its channels, and written back it reads as the very same clip.
#include <cstdio>
#include <cstdlib>

#include "engine/assets/DataError.h"
#include "engine/audio/AudioClip.h"
#include "fuzz/FuzzTarget.h"

namespace {

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "wav: %s\n", what);
    std::abort();
}

void WavBytes(std::string_view input) {
    const std::vector<uint8_t> bytes(input.begin(), input.end());
    Engine::AudioClipRef clip;
    try {
        clip = Engine::AudioClip::ParseWav(bytes, "data/Sounds/Clips/Fuzz.wav");
    } catch (const Engine::DataError&) {
        return;
    }
    Require(clip->Channels() == 1 || clip->Channels() == 2, "a clip of neither one nor two channels");
    Require(clip->SampleRate() > 0, "a clip without a sample rate");
    Require(clip->FrameCount() > 0 && clip->Samples().size() % static_cast<size_t>(clip->Channels()) == 0,
            "a clip of no or part frames");
    const Engine::AudioClipRef again = Engine::AudioClip::ParseWav(clip->EncodeWav(), "data/Sounds/Clips/Fuzz.wav");
    Require(again->Channels() == clip->Channels() && again->SampleRate() == clip->SampleRate() &&
                again->Samples() == clip->Samples(),
            "the clip written back reads as another");
}

}  // namespace

SG_FUZZ_TARGET(wav, WavBytes);
