#pragma once
// Draws a UI draw list into a bitmap on the CPU (bilinear sampling, straight-alpha blending, the
// way the renderer draws it), so headless tests can save a picture of a screen.
#include "engine/core/Math.h"
#include "engine/render/Bitmap.h"
#include "engine/render/UiDrawList.h"

namespace TestSupport {

Engine::Bitmap RasteriseDrawList(const Engine::UiDrawList& list, Engine::Vec2i size, Engine::Vec4 background);

}  // namespace TestSupport
