#pragma once
// DifficultyCurve: the campaign's levels side by side, as a table and as a picture of how hard
// each is (a bar per level), chapters of ten marked, so a level maker sees the rises and the
// resting places of the campaign at a glance.
//
// A level's difficulty is 1 - (novice + careful) / 2, the share of fills lost by a crowd of
// players half of whom play as the novice and half as the careful bot. Either share alone
// flattens at one end of the campaign: the careful player wins nearly every early level, where
// the novice's share tells them apart, and the novice loses nearly every later one, where the
// careful player's does. The mean keeps both ends apart and rises whenever either player's share
// falls, so harder for one player and no easier for the other reads as harder.
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"
#include "tools/levelcheck/LevelReport.h"

namespace LevelCheck {

constexpr int CHAPTER_LEVELS = 10;

// 1 - (novice share + careful share) / 2, from 0 (both players win every fill) to 1.
double Difficulty(const LevelResult& level);

// A row per level: its place, board size, median plan, spread, moves to spare, novice and careful
// shares, difficulty.
std::string FormatCurve(const std::vector<LevelResult>& levels);

// A bar per level as high as its difficulty, with a mark across it at 1 - the novice share (how
// hard the level is for the novice alone); on axes, a tick every chapter and a line at each
// chapter's end; the y axis has a tick every quarter.
Engine::Bitmap DrawCurve(const std::vector<LevelResult>& levels);

}  // namespace LevelCheck
