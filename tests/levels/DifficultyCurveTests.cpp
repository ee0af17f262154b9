// The difficulty curve's picture, read back pixel by pixel: a bar per level as high as the level
// is hard for the novice, and a line at the end of every chapter but the last.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/render/Bitmap.h"
#include "tools/levelcheck/DifficultyCurve.h"

namespace LevelCheck {
namespace {

// Levels whose novice won these shares of their fills (ten fills each).
std::vector<LevelResult> Levels(const std::vector<int>& novicesOfTen) {
    std::vector<LevelResult> levels;
    for (int won : novicesOfTen) {
        LevelResult level;
        for (int i = 0; i < 10; ++i) {
            SeedResult seed;
            seed.noviceWon = i < won;
            level.seeds.push_back(seed);
        }
        levels.push_back(level);
    }
    return levels;
}

bool Red(const uint8_t* p) { return p[0] > 150 && p[1] < 110 && p[2] < 110; }
bool Grey(const uint8_t* p) {
    return p[0] > 100 && p[0] < 180 && std::abs(p[0] - p[1]) < 12 && std::abs(p[0] - p[2]) < 30;
}

// The heights of the runs of columns that hold the colour, left to right; a column counts when
// it holds at least `least` pixels of it.
std::vector<int> Runs(const Engine::Bitmap& picture, bool (*colour)(const uint8_t*), int least) {
    std::vector<int> runs;
    bool inRun = false;
    for (int x = 0; x < picture.width; ++x) {
        int count = 0;
        for (int y = 0; y < picture.height; ++y) count += colour(picture.Pixel(x, y)) ? 1 : 0;
        if (count >= least) {
            if (!inRun) runs.push_back(0);
            runs.back() = std::max(runs.back(), count);
        }
        inRun = count >= least;
    }
    return runs;
}

TEST(DifficultyCurve, BarsRiseWithWhatTheNoviceLoses) {
    const Engine::Bitmap picture = DrawCurve(Levels({10, 0, 5, 8}));
    const std::vector<int> bars = Runs(picture, Red, 1);
    ASSERT_EQ(bars.size(), 4u);
    // A level every novice wins keeps a sliver, so the bar is there.
    EXPECT_LE(bars[0], 3);
    EXPECT_GT(bars[1], picture.height / 2);
    EXPECT_NEAR(bars[2], bars[1] * 0.5, 2.0);
    EXPECT_NEAR(bars[3], bars[1] * 0.2, 2.0);
}

TEST(DifficultyCurve, MarksTheEndOfEveryChapterButTheLast) {
    for (const auto& [levels, lines] : std::vector<std::pair<size_t, size_t>>{{9, 0}, {20, 1}, {25, 2}}) {
        SCOPED_TRACE(levels);
        const Engine::Bitmap picture = DrawCurve(Levels(std::vector<int>(levels, 10)));
        EXPECT_EQ(Runs(picture, Grey, picture.height / 2).size(), lines);
    }
}

}  // namespace
}  // namespace LevelCheck
