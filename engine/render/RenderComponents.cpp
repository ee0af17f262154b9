/*
 * Registers the render module's component types by calling each one's Bind; MeshRenderer goes
 * before MorphMeshRenderer, which inherits its fields.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MorphMeshRenderer.h"

namespace Engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
    MeshRenderer::Bind(registry);
    MorphMeshRenderer::Bind(registry);
    Camera::Bind(registry);
    DirectionalLight::Bind(registry);
}

}  // namespace Engine
