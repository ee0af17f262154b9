#pragma once
// DifficultyCurve: the campaign's levels side by side, as a table and as a picture of how hard
// each is for a novice (1 - the novice share, a bar per level), chapters of ten marked, so a
// level maker sees the rises and the resting places of the campaign at a glance.
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"
#include "tools/levelcheck/LevelReport.h"

namespace LevelCheck {

constexpr int CHAPTER_LEVELS = 10;

// A row per level: its place, board size, median plan, spread, moves to spare, novice share.
std::string FormatCurve(const std::vector<LevelResult>& levels);

// The bars on axes, a tick every chapter and a line at each chapter's end; the y axis has a tick
// every quarter.
Engine::Bitmap DrawCurve(const std::vector<LevelResult>& levels);

}  // namespace LevelCheck
