#pragma once
// The engine's own component types, registered once in each App's registry so that templates
// can name them (each module adds its types in its Register... function).
namespace Engine {

class ComponentRegistry;

void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace Engine
