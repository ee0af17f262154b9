#pragma once
// The audio module's component types, registered for templates.
namespace Engine {

class ComponentRegistry;

void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace Engine
