#include "ui/ScreenFollower.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace Quillmoor::Core::UI {

void ScreenFollower::Place() {
    const Engine::Camera* camera = Engine::Camera::Main();
    const Engine::Object* anchor = target.Get();
    auto* rect = GetObject().GetComponent<Engine::RectTransform>();
    if (!camera || !anchor || !rect) return;
    const Engine::Vec3 screen = camera->WorldToScreenPoint(anchor->GetTransform().Position() + worldOffset);
    // Behind the camera: far off the screen rather than mirrored onto it. Beyond its far plane
    // too: the camera draws nothing there (the board's hint, seen from the city far away).
    const bool seen = screen.z > 0.0f && screen.z <= camera->FarClip();
    rect->SetScreenPosition(seen ? Engine::Vec2(screen) : Engine::Vec2(-100000.0f));
}

void ScreenFollower::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<ScreenFollower>("ScreenFollower")
        .Field("target", &ScreenFollower::target)
        .Field("worldOffset", &ScreenFollower::worldOffset);
}

}  // namespace Quillmoor::Core::UI
