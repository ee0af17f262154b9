#include "engine/app/App.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/app/EngineComponents.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/core/Log.h"
#include "engine/scene/VisualChanges.h"
#include "engine/services/UserData.h"
#include "engine/time/DateTime.h"
#include "engine/time/WallClock.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/app/BrowserPrefsBackend.h"
#endif

namespace Engine {
namespace {
App* current = nullptr;

// With nothing drawn for this long, the desktop loop waits for input between frames.
constexpr double STILL_BEFORE_WAITING = 1.0;
// The longest of those waits: below the clock's longest frame, so no game time is lost.
constexpr double LONGEST_WAIT = 0.25;
static_assert(LONGEST_WAIT < Clock::MAX_FRAME_DELTA);

std::unique_ptr<PrefsBackend> DefaultStore(const std::filesystem::path& folder, bool folderLost) {
#ifdef __EMSCRIPTEN__
    // The page's files vanish with the tab; the store lives in browser storage instead.
    return std::make_unique<BrowserPrefsBackend>("siren-grid.prefs");
#else
    if (folderLost) return MemoryPrefsBackend::StandIn("no data folder");
    if (folder.empty()) return std::make_unique<MemoryPrefsBackend>();
    return std::make_unique<FilePrefsBackend>(folder / "prefs.json");
#endif
}

}  // namespace

App::App(AppConfig config)
    : platform(config.platform ? std::move(config.platform) : std::make_unique<HeadlessPlatform>()),
      renderer(platform->CreateRenderer()),
      audio(OpenAudioDevice(platform->IsHeadless())),
      assets(config.dataDir) {
    RegisterEngineComponents(registry);
    OpenUserData(std::move(config.userDir), std::move(config.prefsBackend));
    const char* everyFrame = std::getenv("SIREN_GRID_DRAW_EVERY_FRAME");
    drawEveryFrame = everyFrame && std::strcmp(everyFrame, "1") == 0;
    previous = current;
    current = this;
}

App::~App() {
    scene.Clear();
    // The last chance to write the store: tried whatever the wait after earlier failures.
    if (!prefs->Save() && prefs->IsDirty())
        Log::Error("Quitting with the preferences unsaved (" + prefs->UnsavedReason() +
                   "); the changes since the last save are lost");
    current = previous;
}

void App::OpenUserData(std::filesystem::path folder, std::unique_ptr<PrefsBackend> backend) {
    if (folder.empty() && !platform->IsHeadless()) folder = UserDataFolder();
    std::error_code error;
    // Fails too when a file has the folder's name or stands on its path.
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    const bool folderLost = static_cast<bool>(error);
    if (!backend) backend = DefaultStore(folder, folderLost);
    if (folderLost) {
        const bool progressLost = !backend->NotKeptReason().empty();
        Log::Warning("Could not create the data folder " + folder.string() + " (" + error.message() + "); " +
                     (progressLost ? "the progress and the analytics log are" : "the analytics log is") +
                     " kept in memory only and lost at quit");
        folder.clear();
    }
    userDir = std::move(folder);
    prefs = std::make_unique<Prefs>(std::move(backend));
}

int64_t App::AnalyticsClock() {
    return (WallClock::NowUtcTicks() - DateTime::UNIX_EPOCH_TICKS) / DateTime::TICKS_PER_MILLISECOND;
}

App& App::Current() {
    assert(current && "no App is running");
    return *current;
}

bool App::HasCurrent() { return current != nullptr; }

void App::Frame() {
    clock.BeginFrame(platform->BeginFrame());

    pointer.BeginFrame();
    platform->PollInput(pointer);
    FollowFocus();
    if (platform->HasUserGesture()) audio->OnUserGesture();
    ui.HandlePointer(pointer);

    if (sceneLoad && !sceneLoad->Advance(assets, templates, scene)) sceneLoad.reset();

    while (clock.BeginFixedStep()) {
        scene.RunFixedUpdates();
        physics.Step(scene, static_cast<float>(Clock::FIXED_DELTA));
        clock.EndFixedStep();
    }

    scene.RunStarts();
    scene.RunUpdates();
    routines.ResumeAll();
    tweens.Advance();
    scene.RunLateUpdates();
    scene.FlushDestroyed();

    prefs->SaveWhenDue(clock.UnscaledTime());

    ui.PaintAtlasAhead();
    DrawIfChanged();

    audio->Update(clock.UnscaledDeltaTime());

    platform->EndFrame(settings);
}

void App::DrawIfChanged() {
    const Vec2i framebuffer = platform->FramebufferSize();
    if (!platform->IsShown() || framebuffer.x <= 0 || framebuffer.y <= 0) {
        // What was on screen may be gone by the time it is shown again.
        drawnShown = false;
        return;
    }
    const bool same = drawnShown && drawnChanges == VisualChanges::Count() && drawnFramebuffer == framebuffer;
    if (same && !drawEveryFrame) return;
    ui.BuildDrawList(uiDrawList, framebuffer);
    renderer->RenderFrame(scene, uiDrawList, framebuffer);
    platform->Present();
    // Read after the layout: what it moved is in this frame.
    drawnChanges = VisualChanges::Count();
    drawnFramebuffer = framebuffer;
    drawnShown = true;
    drawnAt = clock.UnscaledTime();
    ++drawnFrames;
}

void App::WaitWhileStill() {
    if (quitRequested || sceneLoad || clock.UnscaledTime() - drawnAt < STILL_BEFORE_WAITING) return;
    const double wait = std::min({routines.SecondsToNextResume(), tweens.SecondsToNextStart(), LONGEST_WAIT});
    if (wait > 0.0) platform->WaitForInput(wait);
}

void App::FollowFocus() {
    if (platform->IsFocused() == focused) return;
    focused = !focused;
    audio->SetSuspended(!focused);
    OnFocusChanged.Raise(focused);
}

std::shared_ptr<SceneLoad> App::LoadSceneAsync(const std::string& templateName) {
    sceneLoad = std::make_shared<SceneLoad>(templateName);
    return sceneLoad;
}

#ifdef __EMSCRIPTEN__
// The browser calls one frame per display refresh. Run does not return to its caller; it
// leaves main through the browser, which reuses main's stack afterwards.
int App::Run() {
    // Closing or leaving the tab hides the page first: the store is written then. A hidden page
    // gets no more frames, so one runs at once to see the focus go (silence, the game's pause).
    emscripten_set_visibilitychange_callback(
        this, EM_FALSE, [](int, const EmscriptenVisibilityChangeEvent* event, void* user) -> EM_BOOL {
            auto* app = static_cast<App*>(user);
            if (!event->hidden) return EM_FALSE;
            if (!app->quitRequested) app->Frame();
            app->GetPrefs().Save();  // whatever the back-off: there may be no next frame
            return EM_FALSE;
        });
    emscripten_set_main_loop_arg(
        [](void* user) {
            auto* app = static_cast<App*>(user);
            if (app->quitRequested) {
                app->prefs->Save();
                emscripten_cancel_main_loop();
                return;
            }
            app->Frame();
        },
        this, 0, EM_TRUE);
    return 0;
}
#else
int App::Run() {
    // The destructor writes the store's last changes.
    while (!quitRequested && !platform->ShouldClose()) {
        Frame();
        WaitWhileStill();
    }
    return 0;
}
#endif

}  // namespace Engine
