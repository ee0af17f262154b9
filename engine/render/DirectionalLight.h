#pragma once
// DirectionalLight: the scene's sun. Light travels along its object's forward (+z); the first
// active one lights the scene, and without any the renderer uses DirectionalLight::Default().
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/VisualChanges.h"

namespace Engine {

class ComponentRegistry;

struct LightSetup {
    Vec3 direction;  // unit, the way the light travels
    Vec3 color;      // colour times intensity
    Vec3 ambient;
};

class DirectionalLight final : public Component {
public:
    static void Bind(ComponentRegistry& registry);

    // The light of the first active DirectionalLight, or the default one.
    static LightSetup Current();
    // From above and behind the viewer's left shoulder, so the faces towards the camera are lit.
    static LightSetup Default();

    // The setters, and the light's being enabled or disabled, mark the frame to be drawn again.
    Vec3 Direction() const;
    Vec4 GetColor() const { return color; }
    void SetColor(const Vec4& value) { VisualChanges::Set(color, value); }
    float Intensity() const { return intensity; }
    void SetIntensity(float value) { VisualChanges::Set(intensity, value); }
    Vec4 Ambient() const { return ambient; }
    void SetAmbient(const Vec4& value) { VisualChanges::Set(ambient, value); }
    LightSetup Setup() const;

    void OnEnable() override { VisualChanges::Mark(); }
    void OnDisable() override { VisualChanges::Mark(); }

private:
    Vec4 color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 0.75f;
    Vec4 ambient{0.45f, 0.47f, 0.52f, 1.0f};
};

}  // namespace Engine
