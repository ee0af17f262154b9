/*
 * Hands the caller's registry by reference to one registration function per engine module, in a
 * fixed order, and keeps no state here, so another registry needs its own call.
 */
#include "engine/app/EngineComponents.h"

#include "engine/anim/AnimComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioComponents.h"
#include "engine/path/PathComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"

namespace Engine {

// A new module must be added by hand: without its line here the build still succeeds, but this
// call does not register its types.
void RegisterEngineComponents(ComponentRegistry& registry) {
    // Each module's registration goes here, one line each.
    RegisterRenderComponents(registry);
    RegisterUiComponents(registry);
    RegisterAnimComponents(registry);
    RegisterPhysicsComponents(registry);
    RegisterPathComponents(registry);
    RegisterAudioComponents(registry);
}

}  // namespace Engine
