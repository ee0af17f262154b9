#pragma once
// Clock: game time, frame delta, time scale and the fixed step.
// Game time runs scaled by the time scale; the fixed step (0.02 s of scaled time, at most 8 per
// frame) runs none at all while the time scale is 0. Inside a fixed step, Time() and DeltaTime()
// report the fixed step's time and length, as physics code expects.
#include <cstddef>
#include <cstdint>

#include "engine/time/WorkSlice.h"

namespace Engine {

class Clock {
public:
    static constexpr double FIXED_DELTA = 0.02;
    static constexpr int MAX_FIXED_STEPS = 8;
    // A frame that took longer than this (a stall, a breakpoint) counts as this long.
    static constexpr double MAX_FRAME_DELTA = 1.0 / 3.0;
    // Tolerance when comparing game times, so that sums of 1/60 s reach round figures on time.
    static constexpr double EPSILON = 1e-6;

    double Time() const { return inFixedStep ? fixedTime : time; }
    double DeltaTime() const { return inFixedStep ? FIXED_DELTA : deltaTime; }
    double UnscaledTime() const { return unscaledTime; }
    double UnscaledDeltaTime() const { return unscaledDeltaTime; }
    double FixedTime() const { return fixedTime; }
    float TimeScale() const { return timeScale; }
    void SetTimeScale(float scale) { timeScale = scale < 0.0f ? 0.0f : scale; }
    uint64_t FrameCount() const { return frameCount; }
    bool InFixedStep() const { return inFixedStep; }

    // A share of this frame for work done in slices: `microseconds` of the steady clock, or
    // with counted slices that many microseconds' worth of units.
    WorkSlice Slice(double microseconds) const {
        if (unitsPerMicrosecond > 0.0) return WorkSlice::Counted(static_cast<size_t>(microseconds * unitsPerMicrosecond));
        return WorkSlice::Timed(microseconds);
    }
    // Slices count units from now on (0: they are timed again). The headless app's are counted.
    void SetCountedSlices(double unitsPerMicrosecondOfSlice) { unitsPerMicrosecond = unitsPerMicrosecondOfSlice; }
    // Work units a counted slice grants per microsecond: about what a device does in that time.
    static constexpr double COUNTED_UNITS_PER_MICROSECOND = 2.0;

    // Frame driver (the app's Frame()): start a frame that took `realDelta` seconds.
    void BeginFrame(double realDelta);
    // True while another fixed step is due this frame; enters it.
    bool BeginFixedStep();
    void EndFixedStep() { inFixedStep = false; }

private:
    double time = 0.0;
    double deltaTime = 0.0;
    double unscaledTime = 0.0;
    double unscaledDeltaTime = 0.0;
    double fixedTime = 0.0;
    float timeScale = 1.0f;
    uint64_t frameCount = 0;
    int fixedStepsThisFrame = 0;
    double unitsPerMicrosecond = 0.0;
    bool inFixedStep = false;
};

}  // namespace Engine
