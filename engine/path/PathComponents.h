#pragma once
// The path module's component types for templates: CurvePath with its points and closed flag.
namespace Engine {

class ComponentRegistry;

void RegisterPathComponents(ComponentRegistry& registry);

}  // namespace Engine
