// Siren Grid: the game's entry point. By default it opens the game's window and plays, from the
// loading screen on; with --headless (or when no window can be opened) it brings the game scene
// up on the headless app and prints what happens for two seconds: each state change and each
// analytics event. The benchmarks' switches (see USAGE) watch the window's presented frames and
// quit at a chosen one; without them the start is the player's.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <string>

#include "core/GameBoot.h"
#include "core/GameBrain.h"
#include "core/PrefsBrain.h"
#include "engine/app/GlfwPlatform.h"
#include "engine/app/HeadlessApp.h"
#include "engine/assets/DataError.h"
#include "engine/prefs/Prefs.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

const char* const USAGE =
    "usage: %s [--headless] [--exit-after first-frame|gameplay] [--play-level N --seconds S]\n"
    "  --headless                 the game scene on the headless app for two seconds, printing its events\n"
    "  --exit-after first-frame   quit once the first frame is presented, printing the monotonic clock\n"
    "                             then as \"presented_ns: <nanoseconds>\"\n"
    "  --exit-after gameplay      the same for the first frame of play, after the loading screen\n"
    "  --play-level N --seconds S play level N for S seconds of game time from its first frame, then\n"
    "                             quit; the progress is kept in memory, the player's store is not touched\n";

// What the benchmark switches ask for; all off is the player's start.
struct Watch {
    enum class ExitAfter { Never, FirstFrame, Gameplay } exitAfter = ExitAfter::Never;
    int playLevel = 0;  // 1-based; 0: none
    double seconds = 0.0;
    bool Any() const { return exitAfter != ExitAfter::Never || playLevel > 0; }
};

// The window's platform with a call after each presented frame.
class PresentWatch final : public Engine::Platform {
public:
    explicit PresentWatch(std::unique_ptr<Engine::GlfwPlatform> window) : window(std::move(window)) {}

    double BeginFrame() override { return window->BeginFrame(); }
    void PollInput(Engine::Pointer& pointer) override { window->PollInput(pointer); }
    void Present() override {
        window->Present();
        if (afterPresent) afterPresent();
    }
    void EndFrame(const Engine::AppSettings& settings) override { window->EndFrame(settings); }
    bool ShouldClose() const override { return window->ShouldClose(); }
    bool IsFocused() const override { return window->IsFocused(); }
    bool HasUserGesture() const override { return window->HasUserGesture(); }
    Engine::Vec2i FramebufferSize() const override { return window->FramebufferSize(); }
    std::unique_ptr<Engine::Renderer> CreateRenderer() override { return window->CreateRenderer(); }

    std::function<void()> afterPresent;

private:
    std::unique_ptr<Engine::GlfwPlatform> window;
};

bool InGameplay() {
    auto* brain = Quillmoor::Core::GameBrain::Instance();
    const auto* state = brain ? brain->GetStateBrain().CurrentState() : nullptr;
    return state && std::strcmp(state->Name(), "GamePlayState") == 0;
}

void PrintPresentedClock() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("presented_ns: %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
}

#ifdef __EMSCRIPTEN__
// The page tells the player that the browser gave the game no graphics.
EM_JS(void, SgTellNoGraphics, (), {
    if (Module.onNoGraphics) Module.onNoGraphics();
});
#endif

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

// The window with a benchmark's watch on its frames.
int RunWatched(std::unique_ptr<Engine::GlfwPlatform> window, const Watch& watch) {
    auto watched = std::make_unique<PresentWatch>(std::move(window));
    PresentWatch& platform = *watched;
    Engine::AppConfig config;
    config.dataDir = DataFolder();
    config.platform = std::move(watched);
    if (watch.playLevel > 0) config.prefsBackend = std::make_unique<Engine::MemoryPrefsBackend>();
    Engine::App app(std::move(config));
    if (watch.playLevel > 0) {
        Quillmoor::Core::PrefsBrain::SetLevelIndex(watch.playLevel - 1);
        Quillmoor::Core::PrefsBrain::SetLevelNumber(watch.playLevel);
    }
    double playStart = -1.0;
    platform.afterPresent = [&] {
        switch (watch.exitAfter) {
        case Watch::ExitAfter::FirstFrame:
            PrintPresentedClock();
            app.Quit();
            return;
        case Watch::ExitAfter::Gameplay:
            if (!InGameplay()) return;
            PrintPresentedClock();
            app.Quit();
            return;
        case Watch::ExitAfter::Never:
            break;
        }
        if (playStart < 0.0) {
            if (InGameplay()) playStart = app.GetClock().Time();
        } else if (app.GetClock().Time() - playStart >= watch.seconds) {
            app.Quit();
        }
    };
    Quillmoor::Core::StartGame(app);
    return app.Run();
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
    Watch watch;
    bool usageError = false;
    for (int i = 1; i < argc && !usageError; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--exit-after") == 0 && hasValue) {
            const std::string what = argv[++i];
            if (what == "first-frame") watch.exitAfter = Watch::ExitAfter::FirstFrame;
            else if (what == "gameplay") watch.exitAfter = Watch::ExitAfter::Gameplay;
            else usageError = true;
        } else if (std::strcmp(argv[i], "--play-level") == 0 && hasValue) {
            watch.playLevel = std::atoi(argv[++i]);
            usageError = watch.playLevel < 1;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && hasValue) {
            watch.seconds = std::atof(argv[++i]);
            usageError = !(watch.seconds > 0.0);
        } else {
            usageError = true;
        }
    }
    // The switches come in their pairs, one watch at a time, and only for the window.
    if ((watch.playLevel > 0) != (watch.seconds > 0.0) ||
        (watch.playLevel > 0 && watch.exitAfter != Watch::ExitAfter::Never) || (headless && watch.Any()))
        usageError = true;
    if (usageError) {
        std::fprintf(stderr, USAGE, argv[0]);
        return 2;
    }
    try {
        if (!headless) {
            std::string whyNot;
            if (auto platform = Engine::TryCreateGlfwPlatform({}, &whyNot))
                return watch.Any() ? RunWatched(std::move(platform), watch) : RunWindowed(std::move(platform));
#ifdef __EMSCRIPTEN__
            // A page has no one to read a headless run: the player is told instead.
            SgTellNoGraphics();
            return 1;
#endif
            std::fprintf(stderr, "Siren Grid cannot open a window (%s); running headless instead.\n", whyNot.c_str());
            // A benchmark's watch needs the window: a headless run would measure something else.
            if (watch.Any()) return 1;
        }
        return RunHeadless();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Siren Grid could not start: %s\n", error.what());
        return 1;
    }
}
