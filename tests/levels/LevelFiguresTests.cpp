// A level's figures over its seeds: the median and quartiles of the plans won (the missed fills
// count for none of them) and the novice's and the careful player's shares of all fills.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tools/levelcheck/LevelReport.h"

namespace LevelCheck {
namespace {

struct FiguresCase {
    const char* name;
    std::vector<int> planLengths;  // 0: a fill with no plan found
    std::vector<bool> noviceWon;
    std::vector<bool> carefulWon;
    double median, lower, upper, novice, careful;
};

void PrintTo(const FiguresCase& c, std::ostream* out) { *out << c.name; }

class Figures : public ::testing::TestWithParam<FiguresCase> {};

TEST_P(Figures, ComeFromThePlansWonAndEveryBotsGame) {
    const FiguresCase& c = GetParam();
    LevelResult level;
    for (size_t i = 0; i < c.planLengths.size(); ++i) {
        SeedResult seed;
        seed.seed = i + 1;
        seed.plan.won = c.planLengths[i] > 0;
        seed.plan.swipes.resize(static_cast<size_t>(c.planLengths[i]));
        seed.noviceWon = c.noviceWon[i];
        seed.carefulWon = c.carefulWon[i];
        level.seeds.push_back(seed);
    }
    EXPECT_DOUBLE_EQ(level.Median(), c.median);
    EXPECT_DOUBLE_EQ(level.LowerQuartile(), c.lower);
    EXPECT_DOUBLE_EQ(level.UpperQuartile(), c.upper);
    EXPECT_DOUBLE_EQ(level.Spread(), c.upper - c.lower);
    EXPECT_DOUBLE_EQ(level.NoviceShare(), c.novice);
    EXPECT_DOUBLE_EQ(level.CarefulShare(), c.careful);
}

const FiguresCase FIGURES_CASES[] = {
    {"OnePlan", {7}, {true}, {true}, 7, 7, 7, 1, 1},
    // Between the nearest ranks: 4 6 | 8 10 lie at ranks 0 to 3.
    {"EvenCountInterpolates", {10, 4, 8, 6}, {false, true, false, false}, {true, true, false, true}, 7, 5.5, 8.5, 0.25, 0.75},
    {"OddCountFallsOnRanks", {9, 1, 5, 3, 7}, {true, true, false, true, false}, {true, true, true, true, false}, 5, 3, 7, 0.6, 0.8},
    // A bot may win a fill the search missed.
    {"MissedFillsHaveNoLength", {0, 6, 0, 2, 4}, {false, false, false, false, true}, {true, false, false, true, true}, 4, 3, 5, 0.2, 0.6},
    {"NothingWon", {0, 0}, {false, false}, {false, false}, 0, 0, 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Seeds, Figures, ::testing::ValuesIn(FIGURES_CASES),
                         [](const ::testing::TestParamInfo<FiguresCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace LevelCheck
