/*
 * Turns an image into textured triangles in the UI draw list. Build resolves the sprite, drops
 * what would not show, makes a cache key from the inputs and appends the kept triangles if it
 * matches. Otherwise it builds a plain, nine-slice or filled shape between BeginBuild and
 * EndBuild. Shapes are worked out in the object's own pixels and go through the rect's matrix
 * last, so the rect must already be laid out.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/UiDrawList.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ShownFieldReader.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiSystem.h"

namespace Engine {
namespace {

// The uv of a point of the sprite given as 0..1 from its bottom-left corner.
Vec2 UvAt(Vec2 uvMin, Vec2 uvMax, Vec2 t) { return {glm::mix(uvMin.x, uvMax.x, t.x), glm::mix(uvMax.y, uvMin.y, t.y)}; }

void AddRect(UiBuildContext& context, const RectTransform& rect, Vec2 min, Vec2 max, Vec2 uvA, Vec2 uvB, uint32_t color) {
    // uvA at `min` (bottom left), uvB at `max` (top right).
    const Vec2 corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    const Vec2 uvs[4] = {uvA, {uvB.x, uvA.y}, uvB, {uvA.x, uvB.y}};
    const UiMatrix& m = rect.Matrix();
    const Vec2 screen[4] = {m.Apply(corners[0]), m.Apply(corners[1]), m.Apply(corners[2]), m.Apply(corners[3])};
    context.list.AddQuad(&context.atlas.Texture(), screen, uvs, color);
}

}  // namespace

void Image::Build(UiBuildContext& context, const RectTransform& rect) {
    const AtlasSprite* s = spriteLookup.Find(sprite, context.atlas, "Image", *this);
    // Only a named sprite that was not found stops here; no sprite goes on with s null and draws
    // plain colour.
    if (!sprite->IsNone() && !s) return;
    const Vec4 drawColor = DrawColor();
    UiRect r = rect.LocalPixelRect();
    if (drawColor.a <= 0 || r.size.x <= 0 || r.size.y <= 0) return;
    // The key must hold every input read below, or a change would replay old triangles. It takes
    // 26 of the 32 words, two for each pointer.
    cache.BeginKey();
    cache.AddPointer(&context.atlas);
    cache.AddPointer(s);
    cache.Add(drawColor);
    cache.Add(r.min);
    cache.Add(r.size);
    cache.Add(rect.Matrix());
    cache.Add(rect.Frame().scale);
    cache.AddWord(static_cast<uint32_t>(type.Value()));
    cache.AddWord(static_cast<uint32_t>(fillMethod.Value()));
    cache.Add(fillAmount);
    cache.AddWord(static_cast<uint32_t>(fillOrigin));
    cache.AddWord(fillClockwise);
    cache.AddWord(preserveAspect);
    cache.Add(borderScale);
    if (cache.Replay(context.list)) return;
    cache.BeginBuild(context.list);
    const uint32_t color = PackColor(drawColor);
    // With no sprite both uvs are the same white point, so only the colour shows.
    const Vec2 uvMin = s ? s->uvMin : context.atlas.WhiteUv();
    const Vec2 uvMax = s ? s->uvMax : context.atlas.WhiteUv();

    // Fits the sprite inside the rect and centres it: a 200 x 100 sprite in a 300 x 300 rect
    // becomes 300 x 150, moved up by 75.
    if (preserveAspect && s && type != ImageType::Sliced && s->size.x > 0 && s->size.y > 0) {
        const float aspect = s->size.x / s->size.y;
        Vec2 fitted = r.size;
        if (r.size.x / r.size.y > aspect) fitted.x = r.size.y * aspect;
        else fitted.y = r.size.x / aspect;
        r.min += (r.size - fitted) * 0.5f;
        r.size = fitted;
    }
    const bool hasBorder = s && (s->border.x > 0 || s->border.y > 0 || s->border.z > 0 || s->border.w > 0);
    // A sliced image whose sprite has no border falls through to the plain stretched rect.
    if (type == ImageType::Sliced && hasBorder) {
        BuildSliced(context, rect, *s, r, color);
    } else if (type == ImageType::Filled) {
        BuildFilled(context, rect, uvMin, uvMax, r, color);
    } else {
        AddRect(context, rect, r.min, r.Max(), UvAt(uvMin, uvMax, {0, 0}), UvAt(uvMin, uvMax, {1, 1}), color);
    }
    cache.EndBuild(context.list);
}

void Image::BuildSliced(UiBuildContext& context, const RectTransform& rect, const AtlasSprite& s, const UiRect& r,
                        uint32_t color) {
    // Borders in screen pixels; shrunk together when the rect is smaller than both borders.
    const float toPixels = borderScale * rect.Frame().scale;
    float left = s.border.x * toPixels, bottom = s.border.y * toPixels;
    float right = s.border.z * toPixels, top = s.border.w * toPixels;
    // Borders of 30 and 10 in a width of 20 give k = 0.5, so 15 and 5, and the middle column
    // vanishes. Each axis shrinks by itself.
    if (left + right > r.size.x && left + right > 0) {
        const float k = r.size.x / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.size.y && bottom + top > 0) {
        const float k = r.size.y / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const Vec2 max = r.Max();
    const float xs[4] = {r.min.x, r.min.x + left, max.x - right, max.x};
    const float ys[4] = {r.min.y, r.min.y + bottom, max.y - top, max.y};
    // The uv cuts use the sprite's own border, not the scaled one: a border of 16 on a 64 wide
    // sprite cuts at 0.25 and 0.75 whatever its size on screen.
    const float tx[4] = {0, s.border.x / s.size.x, 1 - s.border.z / s.size.x, 1};
    const float ty[4] = {0, s.border.y / s.size.y, 1 - s.border.w / s.size.y, 1};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] - xs[col] <= 0 || ys[row + 1] - ys[row] <= 0) continue;
            AddRect(context, rect, {xs[col], ys[row]}, {xs[col + 1], ys[row + 1]},
                    UvAt(s.uvMin, s.uvMax, {tx[col], ty[row]}), UvAt(s.uvMin, s.uvMax, {tx[col + 1], ty[row + 1]}),
                    color);
        }
}

void Image::BuildFilled(UiBuildContext& context, const RectTransform& rect, Vec2 uvMin, Vec2 uvMax, const UiRect& r,
                        uint32_t color) {
    const float amount = glm::clamp(fillAmount.Value(), 0.0f, 1.0f);
    // Nothing is appended, and the cache keeps that empty build.
    if (amount <= 0) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        Vec2 t0(0.0f), t1(1.0f);
        // With amount 0.3 the filled part is 0 to 0.3, or 0.7 to 1 for any origin but 0. The uvs
        // are cut by the same fractions, so the sprite is revealed, not squeezed.
        if (fillOrigin == 0) t1[axis] = amount;
        else t0[axis] = 1.0f - amount;
        AddRect(context, rect, r.min + r.size * t0, r.min + r.size * t1, UvAt(uvMin, uvMax, t0), UvAt(uvMin, uvMax, t1),
                color);
        return;
    }
    if (amount >= 1) {
        AddRect(context, rect, r.min, r.Max(), UvAt(uvMin, uvMax, {0, 0}), UvAt(uvMin, uvMax, {1, 1}), color);
        return;
    }
    // Radial: a fan from the centre over the rect's edge, from the top, on a square of
    // corners (-1, -1)..(1, 1) that is then stretched onto the rect.
    constexpr float PI = 3.14159265358979f;
    const float direction = fillClockwise ? -1.0f : 1.0f;
    // Degrees run counter-clockwise from the right, so 90 is the top; a clockwise quarter ends at
    // 0.
    const float start = 90.0f, end = start + direction * 360.0f * amount;
    auto edgePoint = [&](float degrees) {
        // Dividing by the larger component pushes the direction out to the square's edge: 45
        // degrees gives (1, 1).
        const Vec2 d(std::cos(degrees * PI / 180.0f), std::sin(degrees * PI / 180.0f));
        return d / std::max(std::fabs(d.x), std::fabs(d.y));
    };
    // At most six points are used: start, four corners, end. That makes seven vertices and fifteen
    // indices, within the arrays.
    Vec2 points[7];
    int count = 0;
    points[count++] = edgePoint(start);
    for (int corner = 0; corner < 4; ++corner) {
        const float angle = start + direction * (45.0f + 90.0f * static_cast<float>(corner));
        // Corners at or past the end are left out: a clockwise quarter takes 45 and stops at -45.
        // An end exactly on a corner is therefore added once, after the loop.
        if ((end - angle) * direction <= 0) break;
        points[count++] = edgePoint(angle);
    }
    points[count++] = edgePoint(end);

    const UiMatrix& m = rect.Matrix();
    UiVertex vertices[8];
    auto vertex = [&](Vec2 square) {
        const Vec2 t = (square + Vec2(1.0f)) * 0.5f;
        return UiVertex{m.Apply(r.min + r.size * t), UvAt(uvMin, uvMax, t), color};
    };
    vertices[0] = vertex(Vec2(0.0f));
    for (int i = 0; i < count; ++i) vertices[i + 1] = vertex(points[i]);
    uint32_t indices[18];
    size_t indexCount = 0;
    // One triangle for each pair of neighbouring points, sharing the centre at vertex 0; a quarter
    // gives two.
    for (int i = 0; i + 1 < count; ++i) {
        indices[indexCount++] = 0;
        indices[indexCount++] = static_cast<uint32_t>(i + 1);
        indices[indexCount++] = static_cast<uint32_t>(i + 2);
    }
    context.list.AddTriangles(&context.atlas.Texture(), vertices, static_cast<size_t>(count + 1), indices, indexCount);
}

void Image::Bind(ComponentRegistry& registry) {
    registry.Register<Image>("Image")
        .Inherit<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type" names the component in a template
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("borderScale", &Image::borderScale);
}

}  // namespace Engine
