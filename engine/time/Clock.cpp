/*
 * Advances scaled and unscaled time once per frame, then grants fixed steps until fixed time
 * catches up.
 */
#include "engine/time/Clock.h"

#include <algorithm>

namespace Engine {

void Clock::BeginFrame(double realDelta) {
    const double delta = std::clamp(realDelta, 0.0, MAX_FRAME_DELTA);
    ++frameCount;
    unscaledDeltaTime = delta;
    unscaledTime += delta;
    deltaTime = delta * timeScale;
    time += deltaTime;
    fixedStepsThisFrame = 0;
}

bool Clock::BeginFixedStep() {
    if (timeScale <= 0.0f) return false;
    if (fixedTime + FIXED_DELTA > time + EPSILON) return false;
    // From zero, a 1/3 s frame at scale 1 makes 16 steps due: 8 run, 8 are dropped.
    if (fixedStepsThisFrame == MAX_FIXED_STEPS) {
        // Too far behind: drop the missed steps rather than spiral.
        while (fixedTime + FIXED_DELTA <= time + EPSILON) fixedTime += FIXED_DELTA;
        return false;
    }
    ++fixedStepsThisFrame;
    fixedTime += FIXED_DELTA;
    inFixedStep = true;
    return true;
}

}  // namespace Engine
