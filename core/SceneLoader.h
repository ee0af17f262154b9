#pragma once
// SceneLoader: the boot scene's loading screen. It loads the game scene in the background, with
// what the game scene's managers read as they start (see ReadAhead), and fills the bar smoothly,
// never ahead of the real progress, then lets the game scene take over.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Routine.h"
#include "engine/ui/Image.h"

namespace Engine {
class ComponentRegistry;
}

class SceneLoader : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    // The bar: its fill amount is the shown progress.
    Engine::Ref<Engine::Image> targetFillImage;

    // The progress the bar shows.
    float Progress() const { return progress; }

    void Awake() override;

private:
    Engine::Routine LoadScene();
    void Show(float fill);

    float progress = 0.0f;
};
