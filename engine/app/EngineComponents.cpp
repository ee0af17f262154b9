#include "engine/app/EngineComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/UiComponents.h"

namespace Engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
    // Each module's registration goes here, one line each.
    RegisterUiComponents(registry);
}

}  // namespace Engine
