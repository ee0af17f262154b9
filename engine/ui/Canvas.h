#pragma once
// Canvas: the root of a UI tree. It covers the whole framebuffer and scales the tree from the
// 1080 x 1920 reference: pixels per reference unit = min(width / 1080, height / 1920), so the
// reference rect always fits the screen and the canvas's own rect (in reference units) is the
// whole framebuffer. Canvases draw in sortOrder (higher on top; equal ones in the order they
// were enabled). A canvas adds its RectTransform when it has none; a canvas below another
// canvas is a root of its own (its parent's layout does not reach it). Enabling, disabling or
// re-sorting a canvas marks the frame to be drawn again.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shown.h"

namespace Engine {

class ComponentRegistry;

class Canvas final : public Component {
public:
    static void Bind(ComponentRegistry& registry);

    static constexpr float REFERENCE_WIDTH = 1080.0f;
    static constexpr float REFERENCE_HEIGHT = 1920.0f;
    static CanvasFrame FrameFor(Vec2i framebuffer);

    Shown<int> sortOrder{0};

    RectTransform& Rect() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
