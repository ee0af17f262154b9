#include "engine/app/EngineComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"

namespace Engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
    // Each module's registration goes here, one line each.
    RegisterRenderComponents(registry);
    RegisterPhysicsComponents(registry);
}

}  // namespace Engine
