// Siren Grid: the game's entry point. By default it opens the game's window and plays, from the
// loading screen on; with --headless (or when no window can be opened) it brings the game scene
// up on the headless app and prints what happens for two seconds: each state change and each
// analytics event.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "core/GameBoot.h"
#include "core/GameBrain.h"
#include "engine/app/GlfwPlatform.h"
#include "engine/app/HeadlessApp.h"
#include "engine/assets/DataError.h"

namespace {

std::filesystem::path DataFolder() {
    if (const char* override = std::getenv("SIREN_GRID_DATA")) return override;
    return SG_DATA_DIR;
}

int RunHeadless() {
    using namespace Quillmoor::Core;
    Engine::HeadlessApp::Options options;
    options.dataDir = DataFolder();
    Engine::HeadlessApp app(std::move(options));
    BootGame(app);
    GameBrain* brain = GameBrain::Instance();
    if (!brain) {
        std::fprintf(stderr, "The game scene has no GameBrain.\n");
        return 1;
    }
    brain->GetStateBrain().OnStateChanged.Add(brain, [brain] {
        std::printf("state: %s\n", brain->GetStateBrain().CurrentState()->Name());
    });
    size_t printedEvents = 0;
    // Two seconds of play: enough to go from the main menu into the first level.
    for (int frame = 0; frame < 120; ++frame) {
        app.Frame();
        const auto& events = app.GetAnalytics().Events();
        for (; printedEvents < events.size(); ++printedEvents)
            std::printf("analytics: %s %s\n", Engine::Analytics::StatusName(events[printedEvents].status),
                        events[printedEvents].name.c_str());
    }
    std::fflush(stdout);
    return 0;
}

int RunWindowed(std::unique_ptr<Engine::GlfwPlatform> platform) {
    Engine::AppConfig config;
    config.dataDir = DataFolder();
    config.platform = std::move(platform);
#ifdef __EMSCRIPTEN__
    // The page keeps calling frames after main has returned and its stack is reused, so the app
    // lives on the heap for as long as the page.
    Engine::App& app = *new Engine::App(std::move(config));
#else
    Engine::App app(std::move(config));
#endif
    Quillmoor::Core::StartGame(app);
    return app.Run();
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else {
            std::fprintf(stderr, "usage: %s [--headless]\n", argv[0]);
            return 2;
        }
    }
    try {
        if (!headless) {
            std::string whyNot;
            if (auto platform = Engine::TryCreateGlfwPlatform({}, &whyNot)) return RunWindowed(std::move(platform));
            std::fprintf(stderr, "Siren Grid cannot open a window (%s); running headless instead.\n", whyNot.c_str());
        }
        return RunHeadless();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Siren Grid could not start: %s\n", error.what());
        return 1;
    }
}
