/*
 * Keeps the list of fuzz targets and the scratch folder they work in. Targets join the list during
 * static initialisation; the folder is made when a path in it is first asked for. Files written
 * there stay for later inputs of the same process, while each app gets a new in-memory store.
 */
#include "fuzz/FuzzTarget.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "core/GameBoot.h"
#include "core/GameComponents.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace Fuzz {
namespace {

std::filesystem::path& ScratchRoot() {
    static std::filesystem::path root;
    return root;
}

void RemoveScratch() {
    std::error_code ignored;
    if (!ScratchRoot().empty()) std::filesystem::remove_all(ScratchRoot(), ignored);
}

const std::filesystem::path& MakeScratch() {
    std::filesystem::path& root = ScratchRoot();
    // ScratchData and ScratchUser both come here; without this return the second would wipe the
    // folder the first one made.
    if (!root.empty()) return root;
    const char* base = std::getenv("SG_FUZZ_SCRATCH");
    root = (base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
           ("siren-grid-fuzz-" + std::to_string(::getpid()));
    // Process ids recur, and the copy below fails on files that already exist.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "user");
    std::filesystem::copy(SG_DATA_DIR, root / "data", std::filesystem::copy_options::recursive);
    // The static in ScratchRoot was built before this registration, so it outlives RemoveScratch.
    std::atexit(RemoveScratch);
    // The targets feed broken data on purpose: the messages it earns would drown the fuzzer's.
    Engine::Log::SetPrintLevel(Engine::LogLevel::Error);
    return root;
}

}  // namespace

std::vector<Target>& Targets() {
    // Built on first use, so registrations from other source files work in whatever order their
    // statics are initialised.
    static std::vector<Target> targets;
    return targets;
}

Registration::Registration(std::string name, Entry entry) { Targets().push_back({std::move(name), entry}); }

const std::filesystem::path& ScratchData() {
    static const std::filesystem::path data = MakeScratch() / "data";
    return data;
}

const std::filesystem::path& ScratchUser() {
    static const std::filesystem::path user = MakeScratch() / "user";
    return user;
}

void WriteData(const std::string& resourceName, std::string_view text) {
    const std::filesystem::path file = ScratchData() / (resourceName + ".json");
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes with this statement, so a reader opened next sees the whole
    // text.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::unique_ptr<Engine::HeadlessApp> MakeGameApp() {
    Engine::HeadlessApp::Options options;
    options.dataDir = ScratchData();
    options.userDir = ScratchUser();
    options.prefsBackend = std::make_unique<Engine::MemoryPrefsBackend>();
    auto app = std::make_unique<Engine::HeadlessApp>(std::move(options));
    Quillmoor::Core::RegisterGameComponents(app->GetRegistry());
    return app;
}

}  // namespace Fuzz
