#include "core/GameBoot.h"

#include "core/GameComponents.h"

namespace Quillmoor::Core {

Engine::Object* BootGame(Engine::App& app) {
    if (!app.GetRegistry().Find("GameBrain")) RegisterGameComponents(app.GetRegistry());
    return app.Spawn(Engine::TemplateRef{GAME_SCENE});
}

}  // namespace Quillmoor::Core
