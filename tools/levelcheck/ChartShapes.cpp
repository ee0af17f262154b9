/*
 * Builds the filled rectangles and lines that charts are drawn from, as sprite shapes.
 */
#include "tools/levelcheck/ChartShapes.h"

namespace LevelCheck::Chart {

// Turns corners into centre and size: (2, 4) and (6, 10) give centre (4, 7) and size (4, 6).
Engine::SpriteShape Rect(Engine::Vec2 min, Engine::Vec2 max, Engine::Vec4 color) {
    Engine::SpriteShape shape;
    shape.kind = Engine::SpriteShape::Kind::Rect;
    shape.center = (min + max) * 0.5f;
    shape.size = max - min;
    shape.color = color;
    return shape;
}

Engine::SpriteShape Line(Engine::Vec2 from, Engine::Vec2 to, float width, Engine::Vec4 color) {
    Engine::SpriteShape shape;
    shape.kind = Engine::SpriteShape::Kind::Line;
    shape.lineFrom = from;
    shape.lineTo = to;
    shape.width = width;
    shape.color = color;
    return shape;
}

}  // namespace LevelCheck::Chart
