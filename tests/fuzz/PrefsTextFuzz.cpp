// The player's store: the text as the store's file in the user folder, read by Prefs as the app
// opens it. A store that reads is then saved and read again, which must give the same store; one
// that does not is kept aside and the store starts empty, which must save and read again too.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/prefs/Prefs.h"
#include "fuzz/FuzzTarget.h"

namespace {

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "prefs_text: %s\n", what);
    std::abort();
}

void PrefsText(std::string_view input) {
    const std::filesystem::path file = Fuzz::ScratchUser() / "prefs.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(input.data(), static_cast<std::streamsize>(input.size()));
    std::string saved;
    {
        Engine::Prefs prefs(file);
        // A changed value makes it write the whole store.
        prefs.SetInt("fuzz.probe", prefs.GetInt("fuzz.probe") + 1);
        Require(prefs.Save(), "a store in a writable folder did not save");
        std::ifstream in(file, std::ios::binary);
        saved.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    auto again = std::make_unique<Engine::MemoryPrefsBackend>(saved);
    Engine::MemoryPrefsBackend& backend = *again;
    Engine::Prefs reread(std::move(again));
    Require(!backend.KeptAside(), "the store it saved does not read back");
    Require(reread.HasKey("fuzz.probe"), "the store it saved lost a value");
    // Saved again unchanged, it writes the very same text.
    const int32_t probe = reread.GetInt("fuzz.probe");
    reread.SetInt("fuzz.probe", probe + 1);
    reread.SetInt("fuzz.probe", probe);
    Require(reread.Save() && backend.Stored() == saved, "the store it read back saves differently");
    std::error_code ignored;
    std::filesystem::remove(Fuzz::ScratchUser() / "prefs.json.corrupt", ignored);
}

}  // namespace

SG_FUZZ_TARGET(prefs_text, PrefsText);
