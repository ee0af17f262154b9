#pragma once
// WorkSlice: a frame's share of time for work done a slice at a time (a search that runs over
// many frames). The work goes in small steps of units; the slice grants a step only while twice
// the longest step seen so far still fits in what is left of the slice's time.
//
// On a device the time is the steady clock's. A counting slice grants exactly its number of
// units whatever they take, so that a test sees the same slices on every machine and under any
// load: the headless app's clock hands those out (Clock::SetCountedSlices).
#include <chrono>
#include <cstddef>

namespace Engine {

class WorkSlice {
public:
    static WorkSlice Timed(double microseconds) { return WorkSlice(microseconds, 0, false); }
    static WorkSlice Counted(size_t units) { return WorkSlice(0.0, units, true); }

    // How many units the next step may do, at most `step`: 0 once the slice is spent. Tell the
    // slice what the step did with Done.
    size_t Grant(size_t step) {
        if (counted) return step < left ? step : left;
        // Twice the longest step is left free: a step may take longer than any before it.
        return Elapsed() + 2.0 * longestStep <= budget ? step : 0;
    }
    void Done(size_t units) {
        if (counted) {
            left -= units < left ? units : left;
            return;
        }
        const double now = Elapsed();
        if (now - stepStart > longestStep) longestStep = now - stepStart;
        stepStart = now;
    }
    bool IsCounted() const { return counted; }
    // Microseconds since the slice began (0 for a counting slice).
    double Elapsed() const {
        if (counted) return 0.0;
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
    }

private:
    WorkSlice(double microseconds, size_t units, bool counted)
        : budget(microseconds), left(units), counted(counted), begin(std::chrono::steady_clock::now()) {}

    double budget;
    size_t left;
    bool counted;
    std::chrono::steady_clock::time_point begin;
    double stepStart = 0.0;
    double longestStep = 0.0;
};

}  // namespace Engine
