#include "core/SceneLoader.h"

#include <algorithm>

#include "core/GameBoot.h"
#include "engine/app/App.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/time/Clock.h"

void SceneLoader::Awake() { StartRoutine(LoadScene()); }

void SceneLoader::Show(float fill) {
    if (Engine::Image* image = targetFillImage.Get()) image->fillAmount = fill;
}

// The load reports at most 0.9 while its activation is held back: that is where the bar lets
// the game scene in. The bar moves by at most the frame's time, so it takes at least 0.9 s.
Engine::Routine SceneLoader::LoadScene() {
    Show(0.0f);
    auto& app = Engine::App::Current();
    const auto load = app.LoadSceneAsync(Quillmoor::Core::GAME_SCENE);
    load->SetAllowSceneActivation(false);
    Quillmoor::Core::ReadAhead(app, *load);
    progress = 0.0f;
    while (!load->IsDone()) {
        const float target = load->Progress();
        const float step = static_cast<float>(app.GetClock().DeltaTime());
        if (progress < target) progress = std::min(progress + step, target);
        Show(progress);
        if (progress >= Engine::SceneLoad::HELD_PROGRESS) {
            Show(1.0f);
            load->SetAllowSceneActivation(true);
        }
        co_await Engine::NextFrame();
    }
}

void SceneLoader::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<SceneLoader>("SceneLoader").Field("targetFillImage", &SceneLoader::targetFillImage);
}
