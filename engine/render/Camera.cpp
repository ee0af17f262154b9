#include "engine/render/Camera.h"

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/ServiceTable.h"
#include "engine/render/Framebuffer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

namespace Engine {

namespace {

// The enabled cameras in the order they were enabled: Main() looks through these few instead
// of the whole scene, since emojis and swipes ask for it often.
std::vector<Ref<Camera>>& EnabledCameras() {
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}

}  // namespace

void Camera::OnEnable() {
    EnabledCameras().emplace_back(this);
    VisualChanges::Mark();
}

void Camera::OnDisable() {
    auto& cameras = EnabledCameras();
    std::erase_if(cameras, [this](const Ref<Camera>& camera) { return !camera || camera.Get() == this; });
    VisualChanges::Mark();
}

Camera* Camera::Main() {
    if (!ServiceTable::HasCurrent()) return nullptr;
    for (const Ref<Camera>& ref : EnabledCameras())
        if (Camera* camera = ref.Get())
            if (camera->IsActiveAndEnabled() && camera->GetObject().CompareTag(MAIN_CAMERA_TAG)) return camera;
    return nullptr;
}

Vec2i Camera::Viewport() {
    const Framebuffer* framebuffer = ServiceTable::Find<Framebuffer>();
    return framebuffer ? framebuffer->FramebufferSize() : Vec2i(1, 1);
}

Mat4 Camera::ViewMatrix() const {
    // The view is the camera's placement undone; scale plays no part in it. The world is
    // left-handed and so is the view: x right, y up, z into the screen.
    const Transform& transform = GetTransform();
    const Mat4 placement = glm::translate(Mat4(1.0f), transform.Position()) * glm::mat4_cast(transform.Rotation());
    return glm::inverse(placement);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Mat4 Camera::ViewProjection(Vec2i viewport) const {
    const float aspect = viewport.y > 0 ? float(viewport.x) / float(viewport.y) : 1.0f;
    return ProjectionMatrix(aspect) * ViewMatrix();
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, Vec2i viewport) const {
    const Vec4 clip = ViewProjection(viewport) * Vec4(world, 1.0f);
    // In this projection clip.w is the distance along the view.
    const float w = clip.w != 0.0f ? clip.w : 1e-6f;
    const Vec2 ndc = Vec2(clip) / w;
    return {(ndc.x * 0.5f + 0.5f) * float(viewport.x), (ndc.y * 0.5f + 0.5f) * float(viewport.y), clip.w};
}

Ray Camera::ScreenPointToRay(const Vec2& pixel, Vec2i viewport) const {
    const Mat4 inverse = glm::inverse(ViewProjection(viewport));
    const Vec2 ndc(pixel.x / float(viewport.x) * 2.0f - 1.0f, pixel.y / float(viewport.y) * 2.0f - 1.0f);
    const Vec4 nearPoint = inverse * Vec4(ndc, -1.0f, 1.0f);
    const Vec4 farPoint = inverse * Vec4(ndc, 1.0f, 1.0f);
    const Vec3 origin = Vec3(nearPoint) / nearPoint.w;
    return {origin, glm::normalize(Vec3(farPoint) / farPoint.w - origin)};
}

void Camera::Bind(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("near", &Camera::nearClip)
        .Field("far", &Camera::farClip)
        .Field("clearColor", &Camera::clearColor);
}

}  // namespace Engine
