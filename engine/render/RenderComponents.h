#pragma once
// The render module's component types for templates: MeshRenderer, MorphMeshRenderer, Camera,
// DirectionalLight, with the fields data may set.
namespace Engine {

class ComponentRegistry;

void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace Engine
