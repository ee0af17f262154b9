// The difficulty figure and the curve's picture, read back pixel by pixel: a bar per level as
// high as its difficulty, a mark at how hard it is for the novice alone, and a line at the end of
// every chapter but the last.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/render/Bitmap.h"
#include "tools/levelcheck/DifficultyCurve.h"

namespace LevelCheck {
namespace {

// What the two players won of a level's ten fills.
struct Shares {
    int novice;
    int careful;
};

std::vector<LevelResult> Levels(const std::vector<Shares>& wonOfTen) {
    std::vector<LevelResult> levels;
    for (const Shares& won : wonOfTen) {
        LevelResult level;
        for (int i = 0; i < 10; ++i) {
            SeedResult seed;
            seed.noviceWon = i < won.novice;
            seed.carefulWon = i < won.careful;
            level.seeds.push_back(seed);
        }
        levels.push_back(level);
    }
    return levels;
}

bool Red(const uint8_t* p) { return p[0] > 150 && p[1] < 110 && p[2] < 110; }
bool Ink(const uint8_t* p) { return p[0] < 80 && p[1] < 80 && p[2] < 80; }
bool Grey(const uint8_t* p) {
    return p[0] > 100 && p[0] < 180 && std::abs(p[0] - p[1]) < 12 && std::abs(p[0] - p[2]) < 30;
}

// The runs of columns that hold the colour, left to right, as their first and last column; a
// column counts when it holds at least `least` pixels of it.
std::vector<std::pair<int, int>> Runs(const Engine::Bitmap& picture, bool (*colour)(const uint8_t*), int least) {
    std::vector<std::pair<int, int>> runs;
    bool inRun = false;
    for (int x = 0; x < picture.width; ++x) {
        int count = 0;
        for (int y = 0; y < picture.height; ++y) count += colour(picture.Pixel(x, y)) ? 1 : 0;
        if (count >= least) {
            if (!inRun) runs.push_back({x, x});
            runs.back().second = x;
        }
        inRun = count >= least;
    }
    return runs;
}

// A bar read in its middle column: from its foot, the height of its top and of the novice mark's
// foot (the first ink from the top, less the mark's own height).
struct Bar {
    int height;
    int mark;
};

std::vector<Bar> Bars(const Engine::Bitmap& picture) {
    constexpr int MARK = 3;
    std::vector<Bar> bars;
    for (const auto& [first, last] : Runs(picture, Red, 1)) {
        const int x = (first + last) / 2;
        int top = -1, foot = -1, ink = -1;
        for (int y = 0; y < picture.height; ++y) {
            if (Red(picture.Pixel(x, y))) {
                if (top < 0) top = y;
                foot = y;
            }
            if (ink < 0 && Ink(picture.Pixel(x, y))) ink = y;
        }
        bars.push_back({foot - top + 1, foot + 1 - ink - MARK});
    }
    return bars;
}

TEST(DifficultyCurve, IsWhatTheTwoPlayersLoseOnAverage) {
    const struct {
        Shares won;
        double difficulty;
    } cases[] = {{{10, 10}, 0.0}, {{0, 0}, 1.0}, {{0, 10}, 0.5}, {{4, 8}, 0.4}, {{8, 4}, 0.4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "novice " << c.won.novice << ", careful " << c.won.careful);
        EXPECT_DOUBLE_EQ(Difficulty(Levels({c.won}).front()), c.difficulty);
    }
}

// The first level, which both players always lose, gives the full height the others are read by.
TEST(DifficultyCurve, BarsStandAsHighAsTheDifficultyAndMarkTheNovice) {
    const struct {
        Shares won;
        double bar, mark;
    } cases[] = {
        {{0, 0}, 1.0, 1.0},
        // Every player wins: the bar keeps a sliver, the mark stands on it.
        {{10, 10}, 0.0, 0.0},
        {{0, 10}, 0.5, 1.0},
        {{4, 8}, 0.4, 0.6},
        // The careful player loses more than the novice: the mark lies inside the bar.
        {{8, 4}, 0.4, 0.2},
    };
    std::vector<Shares> shares;
    for (const auto& c : cases) shares.push_back(c.won);
    const std::vector<Bar> bars = Bars(DrawCurve(Levels(shares)));
    ASSERT_EQ(bars.size(), std::size(cases));
    const double full = bars[0].height;
    EXPECT_GT(full, 100);
    for (size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "novice " << cases[i].won.novice << ", careful " << cases[i].won.careful);
        EXPECT_NEAR(bars[i].height, std::max(2.0, cases[i].bar * full), 2.0);
        EXPECT_NEAR(bars[i].mark, std::max(2.0, cases[i].mark * full), 2.0);
    }
}

TEST(DifficultyCurve, MarksTheEndOfEveryChapterButTheLast) {
    for (const auto& [levels, lines] : std::vector<std::pair<size_t, size_t>>{{9, 0}, {20, 1}, {25, 2}}) {
        SCOPED_TRACE(levels);
        const Engine::Bitmap picture = DrawCurve(Levels(std::vector<Shares>(levels, {10, 10})));
        EXPECT_EQ(Runs(picture, Grey, picture.height / 2).size(), lines);
    }
}

}  // namespace
}  // namespace LevelCheck
