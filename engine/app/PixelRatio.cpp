/*
 * Turns frame lengths into a count of quarter steps below the device's capped ratio. AddFrame
 * fills a window, Judge moves the count at its end, and For converts it to a ratio.
 */
#include "engine/app/PixelRatio.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// At 1.6, 0.1 / 0.25 rounds up to one step; at 1.0 both bounds are equal, giving none.
int PixelRatio::StepsDown(double deviceRatio) const {
    const double top = std::min(deviceRatio, MOST);
    const double least = std::min(deviceRatio, LEAST);
    // The last step may be shorter: it ends at the least ratio.
    return std::max(0, static_cast<int>(std::ceil((top - least) / STEP - 1e-9)));
}

double PixelRatio::For(double deviceRatio) const {
    const double top = std::min(deviceRatio, MOST);
    const double least = std::min(deviceRatio, LEAST);
    return std::max(least, top - std::min(down, StepsDown(deviceRatio)) * STEP);
}

void PixelRatio::AddFrame(double seconds, double deviceRatio) {
    // The negated test also drops NaN.
    if (!(seconds > 0.0) || seconds > IGNORED_FRAME) return;
    windowSeconds += seconds;
    ++windowFrames;
    if (seconds > SLOW_FRAME) ++slowFrames;
    if (windowSeconds < WINDOW || windowFrames < WINDOW_FRAMES) return;
    Judge(deviceRatio);
    windowSeconds = 0.0;
    windowFrames = slowFrames = 0;
}

void PixelRatio::Judge(double deviceRatio) {
    const bool onTrial = sinceStepUp < TRIAL;
    if (onTrial) ++sinceStepUp;
    down = std::min(down, StepsDown(deviceRatio));
    // Of 20 frames, 11 slow ones step down, 2 or fewer count as quick, and 3 to 10 break the run.
    const bool slow = slowFrames * 2 > windowFrames;
    const bool quick = slowFrames * 10 <= windowFrames;
    if (slow) {
        quickWindows = 0;
        if (down == StepsDown(deviceRatio)) return;
        // Never shortened again: 4, 8, up to 64.
        if (onTrial) wait = std::min(wait * 2, LONGEST_WAIT);
        ++down;
    } else if (quick && down > 0) {
        if (++quickWindows < wait) return;
        --down;
        quickWindows = 0;
        sinceStepUp = 0;
    } else {
        quickWindows = 0;
    }
}

}  // namespace Engine
