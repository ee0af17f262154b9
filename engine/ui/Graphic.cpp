/*
 * Gives drawable UI components shared defaults that lean on the object's RectTransform: a hit test
 * against its drawn rect, and a quad helper that sends corners through its matrix to the screen.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/UiDrawList.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ShownFieldReader.h"
#include "engine/ui/UiAtlas.h"

namespace Engine {

RectTransform* Graphic::GetRectTransform() const { return GetObject().GetComponent<RectTransform>(); }

bool Graphic::HitTest(Vec2 screenPoint, const RectTransform& rect) const { return rect.ContainsScreenPoint(screenPoint); }

void Graphic::AddLocalQuad(UiDrawList& list, const UiAtlas& atlas, const RectTransform& rect, const Vec2 corners[4],
                           const Vec2 uvs[4], uint32_t color) {
    // This is the matrix the last layout left, so the rect must be laid out first; uvs[i] stays
    // with corners[i].
    const UiMatrix& m = rect.Matrix();
    const Vec2 screen[4] = {m.Apply(corners[0]), m.Apply(corners[1]), m.Apply(corners[2]), m.Apply(corners[3])};
    list.AddQuad(&atlas.Texture(), screen, uvs, color);
}

void Graphic::Bind(ComponentRegistry& registry) {
    registry.Register<Graphic>("Graphic").Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace Engine
