#pragma once
// App: owns the engine's services and runs the frame. Exactly one App is current at a time;
// game code reaches the services through App::Current(), the engine's modules, which sit below
// the app, through the ServiceTable it fills (engine/core/ServiceTable.h).
//
// Frame(), the one frame function that every platform's loop calls, in this order:
//   1. clock: begin the frame with the platform's frame length (scaled by the time scale)
//   2. input: clear the pointer's edges, poll the platform; a change of focus (the window left
//      or the page hidden, and back) suspends or resumes the sound and raises OnFocusChanged;
//      after the player's first gesture the audio device may open its output; the UI takes the
//      pointer (button presses and clicks, so a click's handlers run before this frame's updates)
//   2b. scene load: one loading step of a pending LoadSceneAsync (it may replace the scene)
//   3. fixed steps: 0.02 s of scaled time each, at most 8, none while the time scale is 0:
//      FixedUpdate hooks, then physics: dynamic bodies move, trigger contacts report their starts
//   4. Start hooks of components that have not started yet
//   5. Update hooks
//   6. routines resume
//   7. tweens advance by the scaled delta (tweens made during the advance start at the next)
//   8. LateUpdate hooks
//   9. destroy queue flush: OnDisable/OnDestroy, then the objects are freed
//  10. preferences written if they changed this frame (after a failed write, at the next try
//      the store's back-off allows; quitting tries once more whatever the back-off)
//  11. the UI paints one more atlas sprite ahead of need (from its second frame); then, when the
//      frame would not look like the one drawn last (a change marked VisualChanges since, or the
//      framebuffer has another size) and the window is shown, the UI lays out and builds its draw
//      list, and the frame is rendered and presented; otherwise none of that is done
//  12. audio: the device advances its voices by the real frame time and releases finished ones
//  13. the platform waits out the frame for the target frame rate
// Between frames, the desktop loop (Run) waits for input instead once nothing has been drawn for
// a second: until the next routine or tween is due, a quarter of a second at most, so that game
// time keeps up with the wall clock (see Clock::MAX_FRAME_DELTA). The browser's page calls the
// frames itself, and a frame with nothing to draw does no GL work.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace Engine {

class Analytics;
class Assets;
class AudioDevice;
class Clock;
class ComponentRegistry;
class Navigation;
class Object;
class PhysicsWorld;
class Platform;
class Pointer;
class Prefs;
class PrefsBackend;
class Renderer;
class RoutineRunner;
class Scene;
class SceneLoad;
class ServiceTable;
class Social;
class Templates;
class TweenRunner;
class UiDrawList;
class UiSystem;
struct AppSettings;
struct SpawnPlacement;
struct TemplateRef;

struct AppConfig {
    // Out of line: the platform and the store are only declared here.
    AppConfig();
    AppConfig(AppConfig&&) noexcept;
    AppConfig& operator=(AppConfig&&) noexcept;
    ~AppConfig();

    std::filesystem::path dataDir;  // the authored data
    // The player's store and logs. Empty: the user data folder, or on the headless platform no
    // folder at all: the store and the logs are kept in memory and nothing is written.
    std::filesystem::path userDir;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<PrefsBackend> prefsBackend;  // null: prefs.json in the user folder
};

class App {
public:
    explicit App(AppConfig config);
    virtual ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App& Current();
    static bool HasCurrent();

    void Frame();
    // Runs frames until the platform closes or Quit is called; returns the exit code. In the
    // browser it hands the frames to the page and leaves main at once: the stack main ran on is
    // reused, so an App there must live on the heap.
    int Run();
    void Quit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }

    Clock& GetClock();
    Scene& GetScene();
    RoutineRunner& GetRoutines();
    TweenRunner& GetTweens();
    Pointer& GetPointer();
    Prefs& GetPrefs();
    Assets& GetAssets();
    ComponentRegistry& GetRegistry();
    Analytics& GetAnalytics();
    Social& GetSocial();
    Navigation& GetNavigation();
    UiSystem& GetUi();
    PhysicsWorld& GetPhysics();
    Platform& GetPlatform() { return *platform; }
    Renderer& GetRenderer() { return *renderer; }
    // The null device when headless or when no sound device opens.
    AudioDevice& GetAudio() { return *audio; }
    const UiDrawList& GetUiDrawList() const;
    Templates& GetTemplates();
    // The frames drawn so far (built, rendered and presented).
    uint64_t DrawnFrameCount() const { return drawnFrames; }
    // Draws every shown frame, changed or not (what the benchmarks weigh the still frames
    // against). Set at the start when the environment has SIREN_GRID_DRAW_EVERY_FRAME=1.
    void SetDrawEveryFrame(bool value) { drawEveryFrame = value; }
    // Spawns a template into the scene (see Templates).
    Object* Spawn(const TemplateRef& ref, Object* parent = nullptr);
    Object* Spawn(const TemplateRef& ref, Object* parent, const SpawnPlacement& placement);
    // Starts loading a scene template over the next frames; it replaces the whole scene when
    // done and allowed (see SceneLoad). A second call replaces a load still pending.
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& templateName);
    AppSettings& Settings();
    // Whether the app had the focus at this frame's input poll (see Platform::IsFocused).
    bool IsFocused() const { return focused; }
    // Raised at the input poll when the focus is lost (false) or comes back (true); the sound is
    // already suspended or resumed then. The browser runs one frame at once when its page hides,
    // since it runs none while hidden.
    Event<bool> OnFocusChanged;
    // Where the player's store and logs are written; empty when nothing is (a headless app given
    // no folder, or a folder that could not be made).
    const std::filesystem::path& UserDir() const { return userDir; }

private:
    // Analytics stamps events with the device clock, so tests that set the clock see it.
    static int64_t AnalyticsClock();
    void FollowFocus();
    // The frame's drawing, when it has anything new to show (phase 11).
    void DrawIfChanged();
    // The desktop loop's wait between frames while nothing is drawn.
    void WaitWhileStill();
    // Makes the user folder and opens the store. A folder that cannot be made never stops the
    // game: it plays with its store and logs in memory, and the store reports them unsaved.
    void OpenUserData(std::filesystem::path folder, std::unique_ptr<PrefsBackend> backend);

    // The services, built in their order and torn down in reverse (see App.cpp).
    struct Systems;

    std::filesystem::path userDir;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<AudioDevice> audio;  // before the scene: sources stop on it at teardown
    std::unique_ptr<Systems> systems;
    std::shared_ptr<SceneLoad> sceneLoad;
    App* previous = nullptr;
    ServiceTable* previousServices = nullptr;
    bool quitRequested = false;
    bool focused = true;
    // The frame drawn last: the count of changes it showed and its framebuffer; none yet, or
    // the window was not shown since, when !drawnShown.
    bool drawnShown = false;
    uint64_t drawnChanges = 0;
    Vec2i drawnFramebuffer{0, 0};
    double drawnAt = 0.0;  // unscaled time
    uint64_t drawnFrames = 0;
    bool drawEveryFrame = false;
};

}  // namespace Engine
