// Siren Grid: the game's entry point. By default it opens the game's window and plays, from the
// loading screen on; with --headless (or when no window can be opened) it brings the game scene
// up on the headless app and prints what happens for two seconds: each state change and each
// analytics event. A headless run keeps its progress in memory: the player's store and analytics
// log are never touched by it. A window that cannot be opened is a failed start (exit 3), even
// though the headless run that replaces it shows what the game does. The benchmarks' switches
// (see USAGE) watch the window's presented frames and quit at a chosen one; without them the
// start is the player's. The terminal shows the log's warnings and errors (--log: all of it);
// the window game keeps the whole log in game.log of the player's folder.
#include <stdlib.h>
#include <time.h>

#include <cerrno>
#include <climits>
#include <cmath>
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
#include "engine/app/LogFile.h"
#include "engine/assets/DataError.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/Analytics.h"
#include "engine/services/UserData.h"
#include "engine/time/Clock.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

const char* const USAGE =
    "usage: %s [--headless] [--log] [--exit-after first-frame|gameplay] [--play-level N --seconds S]\n"
    "  --headless                 the game scene on the headless app for two seconds, printing its events\n"
    "  --log                      print all of the log on the terminal, not only its warnings and errors\n"
    "                             (the window game keeps all of it in game.log of the player's folder anyway)\n"
    "  --exit-after first-frame   quit once the first frame is presented, printing the monotonic clock\n"
    "                             then as \"presented_ns: <nanoseconds>\"\n"
    "  --exit-after gameplay      the same for the first frame of play, after the loading screen\n"
    "  --play-level N --seconds S play level N for S seconds of game time from its first frame, then\n"
    "                             quit; the progress is kept in memory, the player's store is not touched\n"
    "  -h, --help                 print this help and quit\n"
    "environment:\n"
    "  SIREN_GRID_DATA            the game's data folder (default: the one it was built with)\n"
    "  SIREN_GRID_DRAW_EVERY_FRAME 1: draw every frame, also one that would look like the one before\n"
    "  XDG_DATA_HOME              where the player's folder siren-grid is made (default: ~/.local/share);\n"
    "                             it holds the store, the analytics log, game.log and game.log.1\n";

// The exit code of a start that wanted a window and could open none.
constexpr int NO_WINDOW = 3;

// What the benchmark switches ask for; all off is the player's start.
struct Watch {
    enum class ExitAfter { Never, FirstFrame, Gameplay } exitAfter = ExitAfter::Never;
    int playLevel = 0;  // 1-based; 0: none
    double seconds = 0.0;
    bool Any() const { return exitAfter != ExitAfter::Never || playLevel > 0; }
};

// What the command line asks for.
struct Options {
    bool help = false;
    bool headless = false;
    bool logAll = false;  // every level of the log on the terminal
    Watch watch;
};

// The whole text as a number; false for anything else ("3x", "", out of range).
bool ReadInt(const char* text, int& out) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < INT_MIN || value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

bool ReadReal(const char* text, double& out) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || errno != 0 || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Reads the command line into options; returns what is wrong with it, empty when nothing is.
// Help wins over whatever follows it.
std::string ReadOptions(int argc, char** argv, Options& options) {
    Watch& watch = options.watch;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // The value of an option that takes one; a missing one reads as nothing at all.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        const std::string got = value ? std::string(", got ") + value : std::string(", got nothing");
        if (option == "-h" || option == "--help") {
            options.help = true;
            return "";
        } else if (option == "--headless") {
            options.headless = true;
        } else if (option == "--log") {
            options.logAll = true;
        } else if (option == "--exit-after") {
            const std::string what = value ? value : "";
            if (what == "first-frame") watch.exitAfter = Watch::ExitAfter::FirstFrame;
            else if (what == "gameplay") watch.exitAfter = Watch::ExitAfter::Gameplay;
            else return "--exit-after needs first-frame or gameplay" + got;
            ++i;
        } else if (option == "--play-level") {
            if (!value || !ReadInt(value, watch.playLevel) || watch.playLevel < 1)
                return "--play-level needs a level number of 1 or more" + got;
            ++i;
        } else if (option == "--seconds") {
            if (!value || !ReadReal(value, watch.seconds) || !(watch.seconds > 0.0))
                return "--seconds needs a number of seconds above 0" + got;
            ++i;
        } else {
            return "unknown option " + option;
        }
    }
    // The switches come in their pairs, one watch at a time, and only for the window.
    if ((watch.playLevel > 0) != (watch.seconds > 0.0)) return "--play-level and --seconds go together";
    if (watch.playLevel > 0 && watch.exitAfter != Watch::ExitAfter::Never)
        return "--play-level and --exit-after cannot be combined";
    if (options.headless && watch.Any()) return "--headless cannot be combined with --exit-after or --play-level";
    return "";
}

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
// Named by a string: the optimiser of the page's script renames the properties it sees spelt out.
EM_JS(void, SgTellNoGraphics, (), {
    if (Module["onNoGraphics"]) Module["onNoGraphics"]();
});
#endif

std::filesystem::path DataFolder() {
    if (const char* override = std::getenv("SIREN_GRID_DATA")) return override;
    return SG_DATA_DIR;
}

// The window game keeps its whole log beside the player's store, from before the app starts, so
// that what it says while starting (an unreadable store, no sound card) is kept too. The page's
// files would vanish with its tab: the browser keeps none.
std::unique_ptr<Engine::LogFile> KeepLog(Engine::AppConfig& config) {
#ifdef __EMSCRIPTEN__
    return nullptr;
#else
    config.userDir = Engine::UserDataFolder();
    return std::make_unique<Engine::LogFile>(config.userDir);
#endif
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
    const auto logFile = KeepLog(config);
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
    const auto logFile = KeepLog(config);
    Engine::App app(std::move(config));
#endif
    Quillmoor::Core::StartGame(app);
    return app.Run();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const std::string wrong = ReadOptions(argc, argv, options);
    if (!wrong.empty()) {
        std::fprintf(stderr, "siren-grid: %s\n", wrong.c_str());
        std::fprintf(stderr, USAGE, argv[0]);
        return 2;
    }
    if (options.help) {
        std::printf(USAGE, argv[0]);
        return 0;
    }
    if (options.logAll) {
        Engine::Log::SetPrintLevel(Engine::LogLevel::Debug);
    } else {
        // The sound library says on stderr itself that it found no sound card; the game's own
        // warning says it once. Someone who set its level, or asked for --log, hears it.
        setenv("ALSOFT_LOGLEVEL", "0", 0);
    }
    const bool headless = options.headless;
    const Watch& watch = options.watch;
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
            const int ran = RunHeadless();
            std::fprintf(stderr, "Siren Grid ran headless because no window could be opened; nothing was played.\n");
            return ran != 0 ? ran : NO_WINDOW;
        }
        return RunHeadless();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Siren Grid could not start: %s\n", error.what());
        return 1;
    }
}
