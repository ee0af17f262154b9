#include "engine/app/App.h"

#include <cassert>

#include "engine/app/EngineComponents.h"
#include "engine/app/HeadlessPlatform.h"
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

std::unique_ptr<Prefs> OpenPrefs(std::unique_ptr<PrefsBackend> backend, const std::filesystem::path& userDir) {
    if (backend) return std::make_unique<Prefs>(std::move(backend));
#ifdef __EMSCRIPTEN__
    // The page's files vanish with the tab; the store lives in browser storage instead.
    return std::make_unique<Prefs>(std::make_unique<BrowserPrefsBackend>("siren-grid.prefs"));
#else
    return std::make_unique<Prefs>(userDir / "prefs.json");
#endif
}

}  // namespace

App::App(AppConfig config)
    : userDir(config.userDir.empty() ? UserDataFolder() : config.userDir),
      platform(config.platform ? std::move(config.platform) : std::make_unique<HeadlessPlatform>()),
      renderer(platform->CreateRenderer()),
      audio(OpenAudioDevice(platform->IsHeadless())),
      assets(config.dataDir) {
    std::filesystem::create_directories(userDir);
    RegisterEngineComponents(registry);
    prefs = OpenPrefs(std::move(config.prefsBackend), userDir);
    previous = current;
    current = this;
}

App::~App() {
    scene.Clear();
    prefs->Save();
    current = previous;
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

    prefs->Save();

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
            app->GetPrefs().Save();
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
    while (!quitRequested && !platform->ShouldClose()) Frame();
    prefs->Save();
    return 0;
}
#endif

}  // namespace Engine
