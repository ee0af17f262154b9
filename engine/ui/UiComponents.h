#pragma once
// Registers the UI's component types and their fields for templates.
namespace Engine {

class ComponentRegistry;
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace Engine
