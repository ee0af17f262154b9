#include "engine/app/EngineComponents.h"

#include "engine/anim/AnimComponents.h"
#include "engine/assets/ComponentRegistry.h"

namespace Engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
    // Each module's registration goes here, one line each.
    RegisterAnimComponents(registry);
}

}  // namespace Engine
