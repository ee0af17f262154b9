#pragma once
// GameBoot: brings the game up in an app: registers its components and spawns the game scene,
// whose managers start the game.
#include "engine/app/App.h"
#include "engine/app/SceneLoad.h"

namespace Quillmoor::Core {

constexpr const char* GAME_SCENE = "GameScene";
constexpr const char* BOOT_SCENE = "BootScene";

// The way a player starts: the boot scene's loading screen, which brings the game scene in.
Engine::Object* StartGame(Engine::App& app);
// The game scene at once, without the loading screen (tests and tools). Returns its root.
Engine::Object* BootGame(Engine::App& app);
// Has the game scene's load read ahead what its managers read as they start: every sound, and
// the models and animations of every car and ambulance a level may place. What cannot be read is left for the
// managers to report as they start.
void ReadAhead(Engine::App& app, Engine::SceneLoad& load);

}  // namespace Quillmoor::Core
