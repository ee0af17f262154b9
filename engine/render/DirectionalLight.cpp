/*
 * Supplies the light for the frame: a scene is searched for its first active light, whose colour,
 * intensity and forward axis become a LightSetup, and a fixed setup stands in when there is no
 * scene or no such light.
 */
#include "engine/render/DirectionalLight.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/ServiceTable.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace Engine {

LightSetup DirectionalLight::Default() {
    // Colour, strength and ambient repeat the initial values of the fields in the header, so a
    // change to one set belongs in both.
    return {glm::normalize(Vec3(0.35f, -1.0f, 0.45f)), Vec3(1.0f, 0.97f, 0.92f) * 0.75f, Vec3(0.45f, 0.47f, 0.52f)};
}

LightSetup DirectionalLight::Current() {
    if (Scene* scene = ServiceTable::Find<Scene>())
        for (DirectionalLight* light : scene->FindObjectsOfType<DirectionalLight>())
            if (light->IsActiveAndEnabled()) return light->Setup();
    return Default();
}

Vec3 DirectionalLight::Direction() const { return glm::normalize(GetTransform().Forward()); }

// Alpha is dropped from both colours, and intensity scales the direct light but not the ambient.
LightSetup DirectionalLight::Setup() const { return {Direction(), Vec3(color) * intensity, Vec3(ambient)}; }

void DirectionalLight::Bind(ComponentRegistry& registry) {
    registry.Register<DirectionalLight>("DirectionalLight")
        .Field("color", &DirectionalLight::color)
        .Field("intensity", &DirectionalLight::intensity)
        .Field("ambient", &DirectionalLight::ambient);
}

}  // namespace Engine
