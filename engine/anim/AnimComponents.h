#pragma once
// The animation module's component types, for templates.
namespace Engine {

class ComponentRegistry;

void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace Engine
