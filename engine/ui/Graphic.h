#pragma once
// Graphic: what the UI draws and ray casts: a coloured thing inside its object's rect (Image,
// Text). Its colour is its Tintable colour; a button may multiply a state tint over it. What it
// shows is held in Shown fields, and its being enabled or disabled marks the frame to be drawn
// again too.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Tintable.h"
#include "engine/scene/VisualChanges.h"
#include "engine/ui/Shown.h"

namespace Engine {

class ComponentRegistry;
class RectTransform;
class UiAtlas;
class UiDrawList;

struct UiBuildContext {
    UiDrawList& list;
    const UiAtlas& atlas;
};

class Graphic : public Component, public Tintable {
public:
    static void Bind(ComponentRegistry& registry);

    Shown<Vec4> color{Vec4(1.0f)};
    bool raycastTarget = true;

    Vec4 GetColor() const override { return color; }
    void SetColor(const Vec4& value) override { color = value; }

    // The RectTransform beside it (null when the object has none: then it is not drawn).
    RectTransform* GetRectTransform() const;
    // The colour as drawn: colour times the state tint.
    Vec4 DrawColor() const { return color.Value() * stateTint.Value(); }
    void SetStateTint(const Vec4& tint) { stateTint = tint; }

    // Appends its triangles; the rect has been laid out this pass.
    virtual void Build(UiBuildContext& context, const RectTransform& rect) = 0;
    // Whether a screen point hits it (its rect as drawn, by default).
    virtual bool HitTest(Vec2 screenPoint, const RectTransform& rect) const;

    void OnEnable() override { VisualChanges::Mark(); }
    void OnDisable() override { VisualChanges::Mark(); }

protected:
    // Adds a quad given in the object's pixels (corners counter-clockwise from the bottom left).
    static void AddLocalQuad(UiDrawList& list, const UiAtlas& atlas, const RectTransform& rect, const Vec2 corners[4],
                             const Vec2 uvs[4], uint32_t color);

private:
    Shown<Vec4> stateTint{Vec4(1.0f)};
};

}  // namespace Engine
