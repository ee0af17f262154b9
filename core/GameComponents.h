#pragma once
// The game's component types, as templates name them.
#include "engine/assets/ComponentRegistry.h"

namespace Quillmoor::Core {

void RegisterGameComponents(Engine::ComponentRegistry& registry);

}  // namespace Quillmoor::Core
