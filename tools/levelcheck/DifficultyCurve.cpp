/*
 * Turns a list of checked levels into a text table and a bar chart, both in the order given and
 * both taking their figure from Difficulty, so a row and its bar agree. The chart is a list of
 * shapes in pixels, pushed from back to front: paper, grid, bars with their marks, chapter lines,
 * axes. Only once the list is complete is it rasterised into a bitmap of the same size.
 */
#include "tools/levelcheck/DifficultyCurve.h"

#include <algorithm>
#include <cstdio>

#include "engine/ui/SpriteSource.h"
#include "tools/levelcheck/ChartShapes.h"

namespace LevelCheck {

using Chart::Line;
using Chart::Rect;
using Engine::Vec2;
using Engine::Vec4;

namespace {

constexpr int HEIGHT = 360;
constexpr int MARGIN = 40;
// 280 pixels stand for a difficulty of 1, so each quarter on the y axis is 70.
constexpr int PLOT_HEIGHT = HEIGHT - 2 * MARGIN;
constexpr Vec4 BAR{0.86f, 0.22f, 0.20f, 1.0f};
constexpr float SLIVER = 2.0f;
constexpr float MARK_HEIGHT = 3.0f;

// A level's width: the bars share about 720 pixels, each 4 to 24 wide, so a long campaign stays
// one picture and a short one is not a few slabs.
int LevelWidth(size_t levels) { return std::clamp(720 / static_cast<int>(std::max<size_t>(levels, 1)), 4, 24); }

}  // namespace

double Difficulty(const LevelResult& level) { return 1.0 - (level.NoviceShare() + level.CarefulShare()) / 2.0; }

std::string FormatCurve(const std::vector<LevelResult>& levels) {
    std::string out = "level  name                 board  median  spread  spare  novice  careful  difficulty\n";
    char row[160];
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelResult& level = levels[i];
        const std::string board = std::to_string(level.columns) + "x" + std::to_string(level.rows);
        std::snprintf(row, sizeof row, "%5zu  %-19s  %5s  %6.1f  %6.1f  %5.1f  %5.0f%%  %6.0f%%  %10.2f\n", i + 1,
                      level.name.c_str(), board.c_str(), level.Median(), level.Spread(), level.Spare(),
                      100.0 * level.NoviceShare(), 100.0 * level.CarefulShare(), Difficulty(level));
        out += row;
        // The break comes between chapters, not after the last row: 20 levels get one blank line,
        // after level 10.
        if ((i + 1) % CHAPTER_LEVELS == 0 && i + 1 < levels.size()) out += "\n";
    }
    return out;
}

Engine::Bitmap DrawCurve(const std::vector<LevelResult>& levels) {
    const int step = LevelWidth(levels.size());
    // The width follows the clamped step: 30 levels at 24 pixels give 800, while 200 levels are
    // held at 4 pixels and give 880.
    const int width = 2 * MARGIN + step * static_cast<int>(levels.size());
    const float left = MARGIN, right = static_cast<float>(width - MARGIN);
    const float top = MARGIN, bottom = static_cast<float>(HEIGHT - MARGIN);
    Engine::SpriteSource plot;
    plot.size = Engine::Vec2i(width, HEIGHT);
    plot.shapes.push_back(Rect({0.0f, 0.0f}, {static_cast<float>(width), static_cast<float>(HEIGHT)}, Chart::PAPER));
    for (int quarter = 1; quarter <= 4; ++quarter) {
        const float y = bottom - PLOT_HEIGHT * quarter / 4.0f;
        plot.shapes.push_back(Line({left, y}, {right, y}, 1.0f, Chart::GRID));
        plot.shapes.push_back(Line({left - Chart::TICK, y}, {left, y}, 1.5f, Chart::INK));
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        const float x = left + static_cast<float>(step) * static_cast<float>(i);
        // An easy level still shows a sliver above the axis, so a missing bar means a missing level.
        const float base = bottom - Chart::AXIS_WIDTH / 2;
        // Heights grow upwards from base, which lies half an axis width above bottom so the axis
        // does not cover the sliver. A difficulty of 0.5 gives 140 pixels.
        const float height = std::max(SLIVER, static_cast<float>(Difficulty(levels[i])) * PLOT_HEIGHT);
        // Narrow bars touch, because a pixel lost on both sides would halve a 4 pixel bar.
        const float gap = step > 6 ? 1.0f : 0.0f;
        const float from = x + gap, to = x + static_cast<float>(step) - gap;
        plot.shapes.push_back(Rect({from, base - height}, {to, base}, BAR));
        // The novice's mark stands on its height, and on the sliver at the least, which stays red.
        const float novice = base - std::max(SLIVER, static_cast<float>(1.0 - levels[i].NoviceShare()) * PLOT_HEIGHT);
        // At a novice share of 0 the mark spans y 36 to 39, inside the top margin.
        plot.shapes.push_back(Rect({from, novice - MARK_HEIGHT}, {to, novice}, Chart::INK));
    }
    // The bound includes levels.size(), so a full last chapter still gets its tick; its line is
    // left out, as the plot ends there.
    for (size_t chapter = CHAPTER_LEVELS; chapter <= levels.size(); chapter += CHAPTER_LEVELS) {
        const float x = left + static_cast<float>(step) * static_cast<float>(chapter);
        if (chapter < levels.size()) plot.shapes.push_back(Line({x, top}, {x, bottom}, 1.5f, Chart::MARK));
        plot.shapes.push_back(Line({x, bottom}, {x, bottom + Chart::TICK}, 1.5f, Chart::INK));
    }
    plot.shapes.push_back(Line({left, top}, {left, bottom}, Chart::AXIS_WIDTH, Chart::INK));
    plot.shapes.push_back(Line({left, bottom}, {right, bottom}, Chart::AXIS_WIDTH, Chart::INK));
    Engine::Bitmap bitmap;
    bitmap.Resize(width, HEIGHT);
    plot.Rasterise(bitmap, 0, 0, 0);
    return bitmap;
}

}  // namespace LevelCheck
