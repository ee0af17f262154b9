// The browser canvas's pixel ratio: capped at 2, down towards 1.5 while drawn frames are slow,
// back up once they are quick, without flickering between two steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/PixelRatio.h"

namespace Engine {
namespace {

// A window is 32 quick frames or 13 slow ones.
constexpr double QUICK = 0.016;
constexpr double SLOW = 0.040;
constexpr int QUICK_WINDOW = 32;
constexpr int SLOW_WINDOW = 13;

void Play(PixelRatio& ratio, double device, double seconds, int frames) {
    for (int i = 0; i < frames; ++i) ratio.AddFrame(seconds, device);
}

struct Start {
    const char* name;
    double device;
    double first;    // before any frame
    double slowest;  // after long slow play
};

void PrintTo(const Start& start, std::ostream* out) { *out << start.name; }

class PixelRatioStart : public ::testing::TestWithParam<Start> {};

TEST_P(PixelRatioStart, FollowsTheDeviceUpToTwoAndSlowFramesTakeItNoLowerThanOneAndAHalf) {
    const Start& c = GetParam();
    PixelRatio ratio;
    EXPECT_DOUBLE_EQ(ratio.For(c.device), c.first);
    Play(ratio, c.device, SLOW, 20 * SLOW_WINDOW);
    EXPECT_DOUBLE_EQ(ratio.For(c.device), c.slowest);
}

INSTANTIATE_TEST_SUITE_P(Devices, PixelRatioStart,
                         ::testing::Values(Start{"Desktop", 1.0, 1.0, 1.0}, Start{"Laptop", 1.25, 1.25, 1.25},
                                           Start{"BetweenTheSteps", 1.6, 1.6, 1.5}, Start{"Tablet", 2.0, 2.0, 1.5},
                                           Start{"Phone", 3.0, 2.0, 1.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PixelRatio, StepsDownAQuarterForEachHalfSecondOfSlowFrames) {
    PixelRatio ratio;
    Play(ratio, 3.0, SLOW, SLOW_WINDOW - 1);
    EXPECT_DOUBLE_EQ(ratio.For(3.0), 2.0) << "half a second is judged as a whole";
    Play(ratio, 3.0, SLOW, 1);
    EXPECT_DOUBLE_EQ(ratio.For(3.0), 1.75);
    Play(ratio, 3.0, SLOW, SLOW_WINDOW);
    EXPECT_DOUBLE_EQ(ratio.For(3.0), 1.5);
}

// Frames that say nothing about the cost of drawing move nothing: a long one among quick ones
// (a level built), a hidden page's gap, frames that are slow only now and then.
TEST(PixelRatio, OddLongFramesAndStallsLeaveItWhereItIs) {
    const std::vector<std::pair<const char*, std::function<void(PixelRatio&)>>> cases = {
        {"a level built between quick frames", [](PixelRatio& ratio) {
             Play(ratio, 3.0, QUICK, 20);
             ratio.AddFrame(0.2, 3.0);
             Play(ratio, 3.0, QUICK, 20);
         }},
        {"a hidden page", [](PixelRatio& ratio) {
             for (int i = 0; i < 20; ++i) ratio.AddFrame(5.0, 3.0);
         }},
        {"one slow frame in three", [](PixelRatio& ratio) {
             for (int i = 0; i < 300; ++i) ratio.AddFrame(i % 3 == 0 ? SLOW : QUICK, 3.0);
         }},
    };
    for (const auto& [name, play] : cases) {
        PixelRatio ratio;
        play(ratio);
        EXPECT_DOUBLE_EQ(ratio.For(3.0), 2.0) << name;
    }
}

TEST(PixelRatio, ComesBackUpAStepAtATimeOnceFramesAreQuick) {
    PixelRatio ratio;
    Play(ratio, 3.0, SLOW, 2 * SLOW_WINDOW);
    ASSERT_DOUBLE_EQ(ratio.For(3.0), 1.5);
    const int wait = PixelRatio::FIRST_WAIT * QUICK_WINDOW;
    Play(ratio, 3.0, QUICK, wait - 1);
    EXPECT_DOUBLE_EQ(ratio.For(3.0), 1.5) << "a step up waits for a few quick windows";
    Play(ratio, 3.0, QUICK, 1);
    EXPECT_DOUBLE_EQ(ratio.For(3.0), 1.75);
    Play(ratio, 3.0, QUICK, wait);
    EXPECT_DOUBLE_EQ(ratio.For(3.0), 2.0);
    Play(ratio, 3.0, QUICK, 100 * QUICK_WINDOW);
    EXPECT_DOUBLE_EQ(ratio.For(3.0), 2.0);
}

// A device that draws quickly at 1.5 and slowly at 1.75: every step up is undone, and each undone
// one makes the next try wait twice as long, so over two minutes of play the ratio is mostly 1.5 and
// tries only a few times.
TEST(PixelRatio, AStepUpThatCannotHoldWaitsTwiceAsLongBeforeTheNextTry) {
    PixelRatio ratio;
    std::vector<double> tries;  // when the ratio went up
    double previous = ratio.For(3.0);
    double secondsAtLeast = 0.0;
    for (double time = 0.0; time < 120.0;) {
        const double seconds = ratio.For(3.0) > 1.5 ? 0.024 : QUICK;
        ratio.AddFrame(seconds, 3.0);
        time += seconds;
        const double now = ratio.For(3.0);
        if (now > previous) tries.push_back(time);
        if (time > 2.0 && now == 1.5) secondsAtLeast += seconds;
        previous = now;
    }
    ASSERT_GE(tries.size(), 3u);
    const double longest = PixelRatio::LONGEST_WAIT * PixelRatio::WINDOW;
    for (size_t i = 2; i < tries.size(); ++i)
        EXPECT_GE(tries[i] - tries[i - 1], std::min(1.75 * (tries[i - 1] - tries[i - 2]), longest)) << "try " << i;
    EXPECT_GT(secondsAtLeast, 0.9 * 118.0);
    EXPECT_EQ(ratio.Wait(), PixelRatio::LONGEST_WAIT) << "the wait stops growing at its longest";
}

TEST(PixelRatio, FollowsADeviceRatioThatChanges) {
    PixelRatio ratio;
    Play(ratio, 3.0, SLOW, 2 * SLOW_WINDOW);
    ASSERT_DOUBLE_EQ(ratio.For(3.0), 1.5);
    EXPECT_DOUBLE_EQ(ratio.For(1.0), 1.0) << "the window moved to a plain screen";
    EXPECT_DOUBLE_EQ(ratio.For(1.75), 1.5);
    Play(ratio, 1.75, QUICK, PixelRatio::FIRST_WAIT * QUICK_WINDOW);
    EXPECT_DOUBLE_EQ(ratio.For(1.75), 1.75) << "one step back up is the whole way there";
}

}  // namespace
}  // namespace Engine
