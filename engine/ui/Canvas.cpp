/*
 * Turns a framebuffer size into a canvas scale and size, and keeps the canvas registered with the
 * current UiSystem from OnEnable to OnDisable.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Object.h"
#include "engine/scene/VisualChanges.h"
#include "engine/ui/ShownFieldReader.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

CanvasFrame Canvas::FrameFor(Vec2i framebuffer) {
    // At least one pixel a side keeps the scale above zero for the division below.
    const Vec2 pixels(std::max(framebuffer.x, 1), std::max(framebuffer.y, 1));
    CanvasFrame frame;
    frame.scale = std::min(pixels.x / REFERENCE_WIDTH, pixels.y / REFERENCE_HEIGHT);
    // 540 x 1920 pixels give scale min(0.5, 1) = 0.5 and size 1080 x 3840.
    frame.size = pixels / frame.scale;
    return frame;
}

// Needs the RectTransform that Awake ensures; the pointer is not checked.
RectTransform& Canvas::Rect() const { return *GetObject().GetComponent<RectTransform>(); }

void Canvas::Awake() {
    if (!GetObject().GetComponent<RectTransform>()) GetObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    UiSystem::Current().AddCanvas(*this);
    VisualChanges::Mark();
}

void Canvas::OnDisable() {
    UiSystem::Current().RemoveCanvas(*this);
    VisualChanges::Mark();
}

void Canvas::Bind(ComponentRegistry& registry) {
    registry.Register<Canvas>("Canvas").Field("sortOrder", &Canvas::sortOrder);
}

}  // namespace Engine
