#pragma once
// The game's component types, as templates name them.
#include "engine/assets/ComponentRegistry.h"

namespace Quillmoor::Core {

constexpr int CAR_LAYER = 8;
constexpr int OBSTACLE_LAYER = 9;
constexpr int BUILD_SLOT_LAYER = 10;

// The game's component types and its named layers.
void RegisterGameComponents(Engine::ComponentRegistry& registry);

}  // namespace Quillmoor::Core
