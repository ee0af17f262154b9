#pragma once
// SpriteSource: a sprite drawn from a few vector shapes, read from data/sprites/<Name>.json and
// rasterised with anti-aliasing into the UI atlas when the atlas is built.
//
// File: { "size": [w, h], "border": [left, bottom, right, top] (optional nine-slice, pixels),
//         "shapes": [ <shape>, ... ] }  painted in order, later shapes over earlier ones.
// Coordinates are sprite pixels from the top-left corner, y down; angles in degrees, clockwise.
// Every shape has "color" ("#RRGGBB", "#RRGGBBAA" or [r, g, b, a] from 0 to 1) and may have
// "gradient" (the colour at its bottom edge, blended from "color" at its top), "outline"
// { "width", "color" } (drawn inside its edge) and "grow" (pixels added around it, for
// silhouettes under a group of shapes). Kinds and their fields:
//   circle   center, radius
//   ellipse  center, radii [rx, ry], rotation
//   rect     center, size [w, h], radius (corners), rotation
//   polygon  points [[x, y], ...] (at least 3), round (corner rounding)
//   star     center, points (tips), outer, inner (radii), rotation, round
//   ring     center, radius, width; from, to (an arc with round ends when given)
//   line     from [x, y], to [x, y], width (round ends)
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/DataReader.h"
#include "engine/core/Math.h"

namespace Engine {

struct Bitmap;

struct SpriteShape {
    enum class Kind { Circle, Ellipse, Rect, Polygon, Star, Ring, Line };
    Kind kind = Kind::Circle;
    Vec2 center{0.0f};
    Vec2 size{0.0f};  // ellipse radii, rect size
    float radius = 0;
    float width = 0;
    float rotation = 0;
    float round = 0;
    float grow = 0;
    bool arc = false;
    float from = 0, to = 360;
    Vec2 lineFrom{0.0f}, lineTo{0.0f};
    std::vector<Vec2> points;  // polygon and star outline
    Vec4 color{1.0f};
    std::optional<Vec4> gradient;
    float outlineWidth = 0;
    Vec4 outlineColor{0, 0, 0, 1};

    // Signed distance from a point to the edge in pixels, negative inside.
    float Distance(Vec2 p) const;
    // A box that holds the shape (min, max), before anti-aliasing and outline.
    void Bounds(Vec2& min, Vec2& max) const;
};

struct SpriteSource {
    Vec2i size{0};
    Vec4 border{0.0f};  // left, bottom, right, top, in pixels
    std::vector<SpriteShape> shapes;

    static SpriteSource Read(const DataReader& r);
    // Paints the sprite into `target` with its top-left at (x, y); `pad` pixels around it take
    // the colour of the nearest edge (transparent) so filtering never pulls in dark fringes.
    void Rasterise(Bitmap& target, int x, int y, int pad) const;
};

// "#RRGGBB", "#RRGGBBAA" or [r, g, b, a].
Vec4 ReadColor(const DataReader& r);

}  // namespace Engine
