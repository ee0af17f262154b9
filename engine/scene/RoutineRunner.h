#pragma once
// RoutineRunner: resumes the running routines once per frame. A routine belongs to a component
// (by handle); it is dropped when the component is gone or no longer active and enabled, and
// an error thrown inside it is logged and ends only that routine.
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/time/Routine.h"

namespace Engine {

class Clock;
class Component;

using RoutineId = uint64_t;

class RoutineRunner {
public:
    explicit RoutineRunner(const Clock& clock) : clock(clock) {}
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Runs the routine up to its first wait; returns 0 if it finished at once.
    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    // The frame's routine phase.
    void ResumeAll();
    size_t RunningCount() const;
    // Real seconds until a routine is due on time, at the clock's time scale: 0 when one waits
    // for the next frame, infinity when none waits on time (a WaitUntil is asked at each frame
    // there is).
    double SecondsToNextResume() const;

private:
    struct Entry {
        RoutineId id;
        Handle owner;
        Routine::HandleType coroutine;
        double wakeTime = 0.0;
        uint64_t wakeFrame = 0;
        bool finished = false;
    };

    // Resumes one entry; marks it finished when the coroutine is done or threw.
    void Step(Entry& entry);
    void Arm(Entry& entry);
    bool IsDue(const Entry& entry) const;
    bool OwnerRunning(const Entry& entry) const;
    void Finish(Entry& entry);
    // Finishes and removes the entries marked finished.
    void DropFinished();

    const Clock& clock;
    std::vector<Entry> entries;
    std::vector<Entry> started;  // started during a resume pass, merged after it
    RoutineId nextId = 1;
    bool resuming = false;
};

}  // namespace Engine
