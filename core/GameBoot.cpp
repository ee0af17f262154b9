#include "core/GameBoot.h"

#include "core/GameComponents.h"

namespace Quillmoor::Core {

namespace {

void RegisterOnce(Engine::App& app) {
    if (!app.GetRegistry().Find("GameBrain")) RegisterGameComponents(app.GetRegistry());
}

}  // namespace

Engine::Object* StartGame(Engine::App& app) {
    RegisterOnce(app);
    return app.Spawn(Engine::TemplateRef{BOOT_SCENE});
}

Engine::Object* BootGame(Engine::App& app) {
    RegisterOnce(app);
    return app.Spawn(Engine::TemplateRef{GAME_SCENE});
}

}  // namespace Quillmoor::Core
