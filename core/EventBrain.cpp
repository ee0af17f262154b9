/*
 * Registers the component type under the name "EventBrain" in the given registry.
 */
#include "core/EventBrain.h"

#include "engine/assets/ComponentRegistry.h"

namespace Quillmoor::Core {

void EventBrain::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<EventBrain>("EventBrain");
}

}  // namespace Quillmoor::Core
