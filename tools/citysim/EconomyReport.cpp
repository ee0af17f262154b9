/*
 * Turns a finished simulation into a text table and a chart, without changing the run. The table
 * walks plays and purchases side by side, which works because both lists are in play order. The
 * chart collects shapes in one list, background first, and rasterises them at the end. Its
 * vertical scale comes from the same function that callers can use to label the axis.
 */
#include "tools/citysim/EconomyReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui/SpriteSource.h"
#include "tools/levelcheck/ChartShapes.h"
#include "tools/levelcheck/DifficultyCurve.h"

namespace CitySim {

using LevelCheck::Chart::Line;
using LevelCheck::Chart::Rect;
using Engine::Vec2;
using Engine::Vec4;

namespace {

constexpr int HEIGHT = 360;
constexpr int MARGIN = 40;
constexpr int PLOT_WIDTH = 720;
constexpr int PLOT_HEIGHT = HEIGHT - 2 * MARGIN;
constexpr float CURVE_WIDTH = 2.5f;
constexpr Vec4 EARNED{0.90f, 0.62f, 0.10f, 1.0f};
constexpr Vec4 CITY{0.20f, 0.40f, 0.85f, 1.0f};

// A round top for the y axis whose quarters are round too, at least `value`.
double RoundUp(double value) {
    // Keeps zero away from the logarithm and gives an empty run an axis that can still be divided
    // by.
    if (value <= 0.0) return 1.0;
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (double step : {1.0, 2.0, 4.0, 6.0, 8.0, 10.0})
        if (step * power >= value) return step * power;
    // For a finite value this is reached only if rounding in the logarithm or the power leaves ten
    // steps just short.
    return 10.0 * power;
}

}  // namespace

std::string FormatEconomy(const EconomyRun& run) {
    std::string out = " play  level                merges  claimed     earned       city  income/h  bought\n";
    char row[200];
    size_t next = 0;
    for (size_t i = 0; i < run.plays.size(); ++i) {
        const PlayRecord& play = run.plays[i];
        // The merges column shows coins, not a number of merges, and the city column shows the
        // total spent. Purchase names are appended outside the fixed buffer, so a long shopping
        // list is not cut.
        std::snprintf(row, sizeof row, "%5zu  %-19s  %6d  %7d  %9.0f  %9.0f  %8d ", i + 1, play.level.c_str(), play.mergeCoins,
                      play.claimed, play.earned, play.spent, play.income);
        out += row;
        // The position in the purchases carries over from row to row; row i holds play i + 1, as
        // plays count from 1.
        for (; next < run.purchases.size() && run.purchases[next].play == static_cast<int>(i + 1); ++next)
            out += " " + run.purchases[next].name;
        out += "\n";
    }
    const auto at = [&](int play) { return play == 0 ? std::string("none") : "play " + std::to_string(play); };
    out += "first building: " + at(run.FirstBuilding()) + "\n";
    out += "last upgrade: " + (run.LastUpgrade() != 0 ? at(run.LastUpgrade())
                                                       : "not within " + std::to_string(run.plays.size()) + " plays (" +
                                                             std::to_string(run.purchases.size()) + " of " +
                                                             std::to_string(run.cityPurchases) + " bought)") +
           "\n";
    return out;
}

double ChartTop(const EconomyRun& run) {
    double highest = 0.0;
    for (const PlayRecord& play : run.plays) highest = std::max({highest, play.earned, play.spent});
    return RoundUp(highest);
}

Engine::Bitmap DrawEconomy(const EconomyRun& run, size_t listLength) {
    const int width = 2 * MARGIN + PLOT_WIDTH;
    const float left = MARGIN, right = static_cast<float>(width - MARGIN);
    const float top = MARGIN, bottom = static_cast<float>(HEIGHT - MARGIN);
    // At least 1, so that an empty run does not divide by zero in X.
    const size_t plays = std::max<size_t>(run.plays.size(), 1);
    const double yTop = ChartTop(run);
    const auto X = [&](size_t play) { return left + PLOT_WIDTH * static_cast<float>(play) / static_cast<float>(plays); };
    // Pixel rows grow downward, so coins are subtracted from the bottom: zero lands on 320 and the
    // axis top on 320 - 280 = 40.
    const auto Y = [&](double coins) { return bottom - static_cast<float>(coins / yTop) * PLOT_HEIGHT; };

    Engine::SpriteSource plot;
    plot.size = Engine::Vec2i(width, HEIGHT);
    plot.shapes.push_back(Rect({0.0f, 0.0f}, {static_cast<float>(width), static_cast<float>(HEIGHT)}, LevelCheck::Chart::PAPER));
    for (int quarter = 1; quarter <= 4; ++quarter) {
        const float y = bottom - PLOT_HEIGHT * quarter / 4.0f;
        plot.shapes.push_back(Line({left, y}, {right, y}, 1.0f, LevelCheck::Chart::GRID));
        plot.shapes.push_back(Line({left - LevelCheck::Chart::TICK, y}, {left, y}, 1.5f, LevelCheck::Chart::INK));
    }
    // A length of 0 would never advance the loop. With 100 levels and 150 plays one line falls at
    // 40 + 720 * 100 / 150 = 520; a list that ends exactly at the last play gets none.
    if (listLength > 0)
        for (size_t wrap = listLength; wrap < plays; wrap += listLength)
            plot.shapes.push_back(Line({X(wrap), top}, {X(wrap), bottom}, 1.5f, LevelCheck::Chart::MARK));
    for (size_t tick = LevelCheck::CHAPTER_LEVELS; tick <= plays; tick += LevelCheck::CHAPTER_LEVELS)
        plot.shapes.push_back(Line({X(tick), bottom}, {X(tick), bottom + LevelCheck::Chart::TICK}, 1.5f, LevelCheck::Chart::INK));
    // Each curve steps from play to play: the value at the end of play i is drawn at x(i).
    const auto curve = [&](double PlayRecord::*value, Vec4 color) {
        // Play 0 with no coins is the common start, so the first segment shows what the first play
        // brought.
        Vec2 from{X(0), Y(0.0)};
        for (size_t i = 0; i < run.plays.size(); ++i) {
            const Vec2 to{X(i + 1), Y(run.plays[i].*value)};
            plot.shapes.push_back(Line(from, to, CURVE_WIDTH, color));
            from = to;
        }
    };
    // Spending is listed before earnings, so the gold curve lies on top where the two meet.
    curve(&PlayRecord::spent, CITY);
    curve(&PlayRecord::earned, EARNED);
    plot.shapes.push_back(Line({left, top}, {left, bottom}, LevelCheck::Chart::AXIS_WIDTH, LevelCheck::Chart::INK));
    plot.shapes.push_back(Line({left, bottom}, {right, bottom}, LevelCheck::Chart::AXIS_WIDTH, LevelCheck::Chart::INK));
    Engine::Bitmap bitmap;
    bitmap.Resize(width, HEIGHT);
    plot.Rasterise(bitmap, 0, 0, 0);
    return bitmap;
}

}  // namespace CitySim
