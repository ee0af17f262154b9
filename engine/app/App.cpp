#include "engine/app/App.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/app/EngineComponents.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/app/Platform.h"
#include "engine/app/SceneLoad.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Templates.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/ServiceTable.h"
#include "engine/input/Pointer.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiDrawList.h"
#include "engine/scene/RoutineRunner.h"
#include "engine/scene/Scene.h"
#include "engine/scene/VisualChanges.h"
#include "engine/services/Analytics.h"
#include "engine/services/Social.h"
#include "engine/services/UserData.h"
#include "engine/time/Clock.h"
#include "engine/time/DateTime.h"
#include "engine/time/WallClock.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/UiSystem.h"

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

AppConfig::AppConfig() = default;
AppConfig::AppConfig(AppConfig&&) noexcept = default;
AppConfig& AppConfig::operator=(AppConfig&&) noexcept = default;
AppConfig::~AppConfig() = default;

// Built in this order, torn down in reverse: the scene goes first, while the rest still exists.
struct App::Systems {
    Systems(const std::filesystem::path& dataDir, const Platform& platform)
        : assets(dataDir), ui{assets, platform} {}

    UiDrawList uiDrawList;
    AppSettings settings;
    Clock clock;
    RoutineRunner routines{clock};
    TweenRunner tweens{clock};
    Pointer pointer;
    Assets assets;
    ComponentRegistry registry;
    std::unique_ptr<Prefs> prefs;
    Analytics analytics{AnalyticsClock};
    Social social;
    Navigation navigation;
    UiSystem ui;
    PhysicsWorld physics;
    Scene scene{routines};
    Templates templates{assets, registry, scene};
    // What the engine's modules reach through ServiceTable while this app runs.
    ServiceTable services;
};

App::App(AppConfig config)
    : platform(config.platform ? std::move(config.platform) : std::make_unique<HeadlessPlatform>()),
      renderer(platform->CreateRenderer()),
      audio(OpenAudioDevice(platform->IsHeadless())),
      systems(std::make_unique<Systems>(config.dataDir, *platform)) {
    RegisterEngineComponents(systems->registry);
    OpenUserData(std::move(config.userDir), std::move(config.prefsBackend));
    const char* everyFrame = std::getenv("SIREN_GRID_DRAW_EVERY_FRAME");
    drawEveryFrame = everyFrame && std::strcmp(everyFrame, "1") == 0;
    ServiceTable& services = systems->services;
    services.Provide(systems->clock);
    services.Provide(systems->assets);
    services.Provide(systems->registry);
    services.Provide(systems->physics);
    services.Provide(systems->ui);
    services.Provide(systems->scene);
    services.Provide(*audio);
    services.Provide<Framebuffer>(*platform);
    previous = current;
    current = this;
    previousServices = ServiceTable::MakeCurrent(&services);
}

App::~App() {
    systems->scene.Clear();
    // The last chance to write the store: tried whatever the wait after earlier failures.
    if (!systems->prefs->Save() && systems->prefs->IsDirty())
        Log::Error("Quitting with the preferences unsaved (" + systems->prefs->UnsavedReason() +
                   "); the changes since the last save are lost");
    current = previous;
    ServiceTable::MakeCurrent(previousServices);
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
    systems->prefs = std::make_unique<Prefs>(std::move(backend));
}

int64_t App::AnalyticsClock() {
    return (WallClock::NowUtcTicks() - DateTime::UNIX_EPOCH_TICKS) / DateTime::TICKS_PER_MILLISECOND;
}

App& App::Current() {
    assert(current && "no App is running");
    return *current;
}

bool App::HasCurrent() { return current != nullptr; }

Clock& App::GetClock() { return systems->clock; }
Scene& App::GetScene() { return systems->scene; }
RoutineRunner& App::GetRoutines() { return systems->routines; }
TweenRunner& App::GetTweens() { return systems->tweens; }
Pointer& App::GetPointer() { return systems->pointer; }
Prefs& App::GetPrefs() { return *systems->prefs; }
Assets& App::GetAssets() { return systems->assets; }
ComponentRegistry& App::GetRegistry() { return systems->registry; }
Analytics& App::GetAnalytics() { return systems->analytics; }
Social& App::GetSocial() { return systems->social; }
Navigation& App::GetNavigation() { return systems->navigation; }
UiSystem& App::GetUi() { return systems->ui; }
PhysicsWorld& App::GetPhysics() { return systems->physics; }
const UiDrawList& App::GetUiDrawList() const { return systems->uiDrawList; }
Templates& App::GetTemplates() { return systems->templates; }
AppSettings& App::Settings() { return systems->settings; }

Object* App::Spawn(const TemplateRef& ref, Object* parent) { return systems->templates.Spawn(ref, parent); }

Object* App::Spawn(const TemplateRef& ref, Object* parent, const SpawnPlacement& placement) {
    return systems->templates.Spawn(ref, parent, placement);
}

void App::Frame() {
    systems->clock.BeginFrame(platform->BeginFrame());

    systems->pointer.BeginFrame();
    platform->PollInput(systems->pointer);
    FollowFocus();
    if (platform->HasUserGesture()) audio->OnUserGesture();
    systems->ui.HandlePointer(systems->pointer);

    if (sceneLoad && !sceneLoad->Advance(systems->assets, systems->templates, systems->scene)) sceneLoad.reset();

    while (systems->clock.BeginFixedStep()) {
        systems->scene.RunFixedUpdates();
        systems->physics.Step(systems->scene, static_cast<float>(Clock::FIXED_DELTA));
        systems->clock.EndFixedStep();
    }

    systems->scene.RunStarts();
    systems->scene.RunUpdates();
    systems->routines.ResumeAll();
    systems->tweens.Advance();
    systems->scene.RunLateUpdates();
    systems->scene.FlushDestroyed();

    systems->prefs->SaveWhenDue(systems->clock.UnscaledTime());

    systems->ui.PaintAtlasAhead();
    DrawIfChanged();

    audio->Update(systems->clock.UnscaledDeltaTime());

    platform->EndFrame(systems->settings);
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
    systems->ui.BuildDrawList(systems->uiDrawList, framebuffer);
    renderer->RenderFrame(systems->scene, systems->uiDrawList, framebuffer);
    platform->Present();
    // Read after the layout: what it moved is in this frame.
    drawnChanges = VisualChanges::Count();
    drawnFramebuffer = framebuffer;
    drawnShown = true;
    drawnAt = systems->clock.UnscaledTime();
    ++drawnFrames;
}

void App::WaitWhileStill() {
    if (quitRequested || sceneLoad || systems->clock.UnscaledTime() - drawnAt < STILL_BEFORE_WAITING) return;
    const double wait =
        std::min({systems->routines.SecondsToNextResume(), systems->tweens.SecondsToNextStart(), LONGEST_WAIT});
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
                app->systems->prefs->Save();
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
