#pragma once
// Camera: a perspective view from its object's transform, looking along the object's forward
// (+z), y up. The main camera is the first active Camera on an object tagged "MainCamera".
// Screen points are in framebuffer pixels, origin at the bottom left, y up; the viewport is the
// platform's framebuffer unless one is given.
#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/scene/Component.h"
#include "engine/scene/VisualChanges.h"

namespace Engine {

class ComponentRegistry;

class Camera final : public Component {
public:
    static void Bind(ComponentRegistry& registry);

    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";
    // Null when the scene has none.
    static Camera* Main();

    // The setters mark the frame to be drawn again when they change anything.
    float FieldOfView() const { return fieldOfView; }  // vertical, degrees
    void SetFieldOfView(float degrees) { VisualChanges::Set(fieldOfView, degrees); }
    float NearClip() const { return nearClip; }
    float FarClip() const { return farClip; }
    void SetClipPlanes(float nearPlane, float farPlane) {
        VisualChanges::Set(nearClip, nearPlane);
        VisualChanges::Set(farClip, farPlane);
    }
    Vec4 ClearColor() const { return clearColor; }
    void SetClearColor(const Vec4& value) { VisualChanges::Set(clearColor, value); }

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    Mat4 ViewProjection(Vec2i viewport) const;

    // x, y in pixels; z is the distance in front of the camera along its view (negative behind).
    Vec3 WorldToScreenPoint(const Vec3& world) const { return WorldToScreenPoint(world, Viewport()); }
    Vec3 WorldToScreenPoint(const Vec3& world, Vec2i viewport) const;
    // From the near plane through the pixel, away from the camera.
    Ray ScreenPointToRay(const Vec2& pixel) const { return ScreenPointToRay(pixel, Viewport()); }
    Ray ScreenPointToRay(const Vec2& pixel, Vec2i viewport) const;

    static Vec2i Viewport();

    void OnEnable() override;
    void OnDisable() override;

private:
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Vec4 clearColor{0.56f, 0.75f, 0.9f, 1.0f};
};

}  // namespace Engine
