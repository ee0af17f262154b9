#include "engine/app/App.h"

#include <cassert>

#include "engine/app/EngineComponents.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/services/UserData.h"
#include "engine/time/DateTime.h"
#include "engine/time/WallClock.h"

namespace Engine {
namespace {
App* current = nullptr;
}

App::App(AppConfig config)
    : userDir(config.userDir.empty() ? UserDataFolder() : config.userDir),
      platform(config.platform ? std::move(config.platform) : std::make_unique<HeadlessPlatform>()),
      renderer(platform->CreateRenderer()),
      audio(OpenAudioDevice(platform->IsHeadless())),
      assets(config.dataDir) {
    std::filesystem::create_directories(userDir);
    RegisterEngineComponents(registry);
    prefs = config.prefsBackend ? std::make_unique<Prefs>(std::move(config.prefsBackend))
                                : std::make_unique<Prefs>(userDir / "prefs.json");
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

    ui.BuildDrawList(uiDrawList, platform->FramebufferSize());
    renderer->RenderFrame(scene, uiDrawList, platform->FramebufferSize());
    platform->Present();

    audio->Update(clock.UnscaledDeltaTime());

    platform->EndFrame(settings);
}

std::shared_ptr<SceneLoad> App::LoadSceneAsync(const std::string& templateName) {
    sceneLoad = std::make_shared<SceneLoad>(templateName);
    return sceneLoad;
}

int App::Run() {
    while (!quitRequested && !platform->ShouldClose()) Frame();
    prefs->Save();
    return 0;
}

}  // namespace Engine
