// An object template: the text as a template file, spawned into the running game as the game
// spawns its templates (cars, obstacles, UI), so every component type the game registers may be
// named and finds the managers it expects; then a few frames so its components' Start and
// Update run, and it is destroyed again. The game is booted once per process; the template is
// read through assets of its own each time, so no earlier input is remembered.
#include "core/GameBoot.h"
#include "engine/assets/Assets.h"
#include "engine/assets/DataError.h"
#include "engine/assets/Templates.h"
#include "engine/scene/Scene.h"
#include "fuzz/FuzzTarget.h"

namespace {

constexpr const char* TEMPLATE = "Fuzz/Template";
constexpr int FRAMES = 2;

Engine::HeadlessApp& Game() {
    static const std::unique_ptr<Engine::HeadlessApp> game = [] {
        auto app = Fuzz::MakeGameApp();
        Quillmoor::Core::BootGame(*app);
        app->Step(2);
        return app;
    }();
    return *game;
}

void Template(std::string_view input) {
    Engine::HeadlessApp& game = Game();
    Fuzz::WriteData(TEMPLATE, input);
    Engine::Assets assets(Fuzz::ScratchData());
    Engine::Templates templates(assets, game.GetRegistry(), game.GetScene());
    Engine::Ref<Engine::Object> spawned;
    try {
        spawned = templates.Spawn(TEMPLATE);
        game.Step(FRAMES);
    } catch (const Engine::DataError&) {
    }
    if (Engine::Object* object = spawned.Get()) game.GetScene().DestroyImmediate(object);
}

}  // namespace

SG_FUZZ_TARGET(template, Template);
