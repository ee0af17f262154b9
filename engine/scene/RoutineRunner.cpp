/*
 * Runs coroutines for components, one step at a time. Start takes the first step at once and
 * stores what is still unfinished; ResumeAll then steps the entries that are due, and Arm sets
 * when each may run next. While ResumeAll walks the entries, new routines wait in `started` and
 * stops only set a flag, so the list does not change under the loop.
 */
#include "engine/scene/RoutineRunner.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/VisualChanges.h"
#include "engine/time/Clock.h"

namespace Engine {

RoutineRunner::~RoutineRunner() {
    for (auto* list : {&entries, &started})
        for (auto& entry : *list)
            if (entry.coroutine) entry.coroutine.destroy();
}

RoutineId RoutineRunner::Start(Component& owner, Routine routine) {
    if (!routine.IsValid()) return 0;
    Entry entry{nextId++, owner.GetHandle(), routine.Release()};
    Step(entry);
    // A routine that ends in its first step is never stored, and its caller gets 0, as for an
    // invalid one.
    if (entry.finished) {
        Finish(entry);
        return 0;
    }
    const RoutineId id = entry.id;
    (resuming ? started : entries).push_back(std::move(entry));
    return id;
}

void RoutineRunner::Stop(RoutineId id) {
    for (auto* list : {&entries, &started})
        for (auto& entry : *list)
            if (entry.id == id) entry.finished = true;
    // During ResumeAll the routine being stopped may be the one now running, whose frame must not
    // be destroyed yet; ResumeAll drops it after the loop.
    if (!resuming) DropFinished();
}

void RoutineRunner::StopAll(const Component& owner) {
    const Handle handle = owner.GetHandle();
    for (auto* list : {&entries, &started})
        for (auto& entry : *list)
            if (entry.owner == handle) entry.finished = true;
    if (!resuming) DropFinished();
}

void RoutineRunner::ResumeAll() {
    resuming = true;
    // Index loop: entries only grows through `started`, which is merged afterwards.
    for (auto& entry : entries) {
        if (entry.finished) continue;
        // An inactive or disabled owner ends the routine for good: it does not pick up again when
        // the owner comes back.
        if (!OwnerRunning(entry)) {
            entry.finished = true;
            continue;
        }
        if (IsDue(entry)) Step(entry);
    }
    resuming = false;
    DropFinished();
    for (auto& entry : started) {
        // A routine can be started and stopped within the same pass; it is freed here without
        // joining the entries.
        if (entry.finished) Finish(entry);
        else entries.push_back(std::move(entry));
    }
    started.clear();
}

void RoutineRunner::DropFinished() {
    std::erase_if(entries, [this](Entry& e) {
        if (e.finished) Finish(e);
        return e.finished;
    });
}

size_t RoutineRunner::RunningCount() const {
    return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.finished; }));
}

double RoutineRunner::SecondsToNextResume() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const Entry& entry : entries) {
        if (entry.finished) continue;
        switch (entry.coroutine.promise().wait.kind) {
            case RoutineWaitKind::Seconds:
                // Scaled time left is turned into real time: 1 second left at scale 0.5 is 2
                // seconds away. At scale 0 the wait cannot run out, so it sets no limit.
                if (clock.TimeScale() > 0.0f)
                    soonest = std::min(soonest, std::max(entry.wakeTime - clock.Time(), 0.0) / clock.TimeScale());
                break;
            // When a condition will come true cannot be foretold, so it adds nothing; with no
            // other waits the answer is infinity.
            case RoutineWaitKind::Until: break;
            case RoutineWaitKind::NextFrame:
            case RoutineWaitKind::None: return 0.0;
        }
    }
    return soonest;
}

void RoutineRunner::Step(Entry& entry) {
    auto& promise = entry.coroutine.promise();
    // Cleared first, so the wait read afterwards comes from this step and not from the last one.
    promise.wait = {};
    entry.coroutine.resume();
    if (promise.visual) VisualChanges::Mark();
    if (promise.error) {
        try {
            // Rethrown just to reach its message; the error ends this routine and goes no further.
            std::rethrow_exception(promise.error);
        } catch (const std::exception& error) {
            Log::Error(std::string("Routine stopped by an error: ") + error.what());
        } catch (...) {
            Log::Error("Routine stopped by an unknown error");
        }
        entry.finished = true;
        return;
    }
    if (entry.coroutine.done()) {
        entry.finished = true;
        return;
    }
    Arm(entry);
}

void RoutineRunner::Arm(Entry& entry) {
    const auto& wait = entry.coroutine.promise().wait;
    entry.wakeTime = clock.Time() + (wait.kind == RoutineWaitKind::Seconds ? wait.seconds : 0.0);
    // The next frame is the earliest, even for a wait of 0 seconds. At frame 10 and time 2.0, a
    // wait of 0.5 gives frame 11 and time 2.5, and IsDue asks for both.
    entry.wakeFrame = clock.FrameCount() + 1;
}

bool RoutineRunner::IsDue(const Entry& entry) const {
    const auto& wait = entry.coroutine.promise().wait;
    switch (wait.kind) {
        case RoutineWaitKind::Seconds:
            // EPSILON lets a clock that rounding left just short of the wake time still count as
            // there.
            return clock.FrameCount() >= entry.wakeFrame && clock.Time() + Clock::EPSILON >= entry.wakeTime;
        case RoutineWaitKind::Until:
            return clock.FrameCount() >= entry.wakeFrame && (!wait.until || wait.until());
        case RoutineWaitKind::NextFrame:
        case RoutineWaitKind::None:
            return clock.FrameCount() >= entry.wakeFrame;
    }
    return true;
}

bool RoutineRunner::OwnerRunning(const Entry& entry) const {
    // The handle resolves to null once the component is gone, so no pointer to it is kept between
    // frames.
    auto* owner = static_cast<Component*>(HandleTable::Resolve(entry.owner));
    return owner && owner->IsActiveAndEnabled();
}

void RoutineRunner::Finish(Entry& entry) {
    if (entry.coroutine) entry.coroutine.destroy();
    // Emptied so that a later pass or the destructor does not destroy the frame twice.
    entry.coroutine = {};
}

}  // namespace Engine
