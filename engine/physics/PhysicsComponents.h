#pragma once
// The physics module's component types, registered for templates.
namespace Engine {

class ComponentRegistry;

void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace Engine
