#include "engine/render/RenderComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MorphMeshRenderer.h"

namespace Engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<MeshRenderer>("MeshRenderer")
        .Field("model", &MeshRenderer::model)
        .Field("color", &MeshRenderer::color)
        .Field("castShadow", &MeshRenderer::castShadow);
    registry.Register<MorphMeshRenderer>("MorphMeshRenderer")
        .Inherit<MeshRenderer>()
        .Field("weights", &MorphMeshRenderer::weights);
    registry.Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("near", &Camera::nearClip)
        .Field("far", &Camera::farClip)
        .Field("clearColor", &Camera::clearColor);
    registry.Register<DirectionalLight>("DirectionalLight")
        .Field("color", &DirectionalLight::color)
        .Field("intensity", &DirectionalLight::intensity)
        .Field("ambient", &DirectionalLight::ambient);
}

}  // namespace Engine
