// soundgen: synthesises the game's sound clips (GameSounds.h) and encodes them as Ogg Vorbis.
//   soundgen [data folder]     writes <data folder>/Sounds/Clips/<Name>.ogg
// The same samples encode to the same bytes, so running it again rewrites only what changed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/soundgen/GameSounds.h"
#include "tools/soundgen/OggVorbisEncoder.h"

namespace {

// libvorbis's quality: about 45 kbit/s on these 22 kHz mono clips (the ambience's noise the
// most). Lower, the siren tones and the engine's buzz lose what the tests hold them to.
constexpr float QUALITY = 0.3f;

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dataDir = argc > 1 ? argv[1] : "data";
    const std::filesystem::path dir = dataDir / "Sounds" / "Clips";
    std::filesystem::create_directories(dir);
    for (const Engine::AudioClip& clip : SoundGen::GameSounds()) {
        const std::vector<uint8_t> bytes = SoundGen::EncodeOggVorbis(clip, QUALITY);
        const std::filesystem::path file = dir / (clip.Name() + ".ogg");
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", file.string().c_str());
            return 1;
        }
        std::printf("%s: %.2f s, %zu bytes\n", file.string().c_str(), clip.Length(), bytes.size());
    }
    return 0;
}
