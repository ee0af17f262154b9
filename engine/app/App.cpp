#include "engine/app/App.h"

#include <cassert>
#include <system_error>

#include "engine/app/EngineComponents.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/core/Log.h"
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
    ui.BuildDrawList(uiDrawList, platform->FramebufferSize());
    renderer->RenderFrame(scene, uiDrawList, platform->FramebufferSize());
    platform->Present();

    audio->Update(clock.UnscaledDeltaTime());

    platform->EndFrame(settings);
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
    while (!quitRequested && !platform->ShouldClose()) Frame();
    return 0;
}
#endif

}  // namespace Engine
