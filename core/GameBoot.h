#pragma once
// GameBoot: brings the game up in an app: registers its components and spawns the game scene,
// whose managers start the game.
#include "engine/app/App.h"

namespace Quillmoor::Core {

constexpr const char* GAME_SCENE = "GameScene";

// Returns the game scene's root object.
Engine::Object* BootGame(Engine::App& app);

}  // namespace Quillmoor::Core
