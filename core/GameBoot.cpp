#include "core/GameBoot.h"

#include "core/ErrorCard.h"
#include "core/GameComponents.h"
#include "engine/assets/DataError.h"

namespace Quillmoor::Core {

namespace {

void RegisterOnce(Engine::App& app) {
    if (!app.GetRegistry().Find("GameBrain")) RegisterGameComponents(app.GetRegistry());
    ErrorCard::Watch(app);
}

// A scene that cannot be built at all leaves the player the error card, then the caller hears
// of it as before.
Engine::Object* SpawnScene(Engine::App& app, const char* scene) {
    try {
        return app.Spawn(Engine::TemplateRef{scene});
    } catch (const Engine::DataError& error) {
        ErrorCard::Show(error);
        throw;
    }
}

}  // namespace

Engine::Object* StartGame(Engine::App& app) {
    RegisterOnce(app);
    return SpawnScene(app, BOOT_SCENE);
}

Engine::Object* BootGame(Engine::App& app) {
    RegisterOnce(app);
    return SpawnScene(app, GAME_SCENE);
}

}  // namespace Quillmoor::Core
