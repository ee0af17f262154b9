#pragma once
// ChartShapes: the pieces and colours the tools draw their charts with (white paper, dark ink,
// light grid lines, grey marks), rasterised through a sprite source into a bitmap for SavePng.
// Coordinates are pixels with y downwards.
#include "engine/core/Math.h"
#include "engine/ui/SpriteSource.h"

namespace LevelCheck::Chart {

constexpr float TICK = 6.0f;
constexpr float AXIS_WIDTH = 2.0f;
constexpr Engine::Vec4 PAPER{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Engine::Vec4 INK{0.15f, 0.15f, 0.18f, 1.0f};
constexpr Engine::Vec4 GRID{0.85f, 0.85f, 0.88f, 1.0f};
constexpr Engine::Vec4 MARK{0.55f, 0.55f, 0.62f, 1.0f};

Engine::SpriteShape Rect(Engine::Vec2 min, Engine::Vec2 max, Engine::Vec4 color);
Engine::SpriteShape Line(Engine::Vec2 from, Engine::Vec2 to, float width, Engine::Vec4 color);

}  // namespace LevelCheck::Chart
