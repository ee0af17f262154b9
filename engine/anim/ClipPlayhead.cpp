/*
 * Moves a time through one clip and gathers pointers to the events it crosses, which the caller
 * raises afterwards in a separate step. The time and nextEvent move together: events before that
 * index are spent for the current pass. The pointers lead into the clip's own list, so the caller
 * must keep the clip alive until raising is done.
 */
#include "engine/anim/ClipPlayhead.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/ServiceTable.h"
#include "engine/scene/Ref.h"
#include "engine/time/Clock.h"

namespace Engine {

void ClipPlayhead::Start(std::shared_ptr<const Clip> newClip, double at) {
    clip = std::move(newClip);
    ended = false;
    SetTime(at);
}

void ClipPlayhead::SetTime(double at) {
    if (!clip) return;
    time = std::clamp(at, 0.0, static_cast<double>(clip->Length()));
    const auto& events = clip->Events();
    // The first event at or after the new time (within the clock's tolerance).
    nextEvent = static_cast<size_t>(
        std::find_if(events.begin(), events.end(), [this](const ClipEvent& e) { return e.time >= time - Clock::EPSILON; }) -
        events.begin());
    ended = false;
}

void ClipPlayhead::Collect(double until, std::vector<const ClipEvent*>& passed) {
    const auto& events = clip->Events();
    // An event taken slightly early through the tolerance is not taken again, as the index has
    // moved past it.
    while (nextEvent < events.size() && events[nextEvent].time <= until + Clock::EPSILON)
        passed.push_back(&events[nextEvent++]);
}

bool ClipPlayhead::Advance(double delta, std::vector<const ClipEvent*>& passed) {
    if (!clip || ended) return false;
    const double length = clip->Length();
    double t = time + std::max(delta, 0.0);
    // Each turn finishes one pass: from 0.4 in a looping clip of length 0.5, a delta of 1.2 makes
    // t 1.6, so three passes end and 0.1 remains.
    while (t >= length - Clock::EPSILON) {
        Collect(length, passed);
        if (clip->Wrap() != ClipWrap::Loop) {
            time = length;
            ended = true;
            return true;
        }
        // A new pass with what is left of the move.
        t = std::max(t - length, 0.0);
        nextEvent = 0;
    }
    Collect(t, passed);
    time = t;
    return false;
}

void ClipPlayhead::Sample(Object& root) const {
    if (clip) clip->Sample(root, static_cast<float>(time));
}

bool ClipPlayhead::RaiseEvents(Object& owner, const std::vector<const ClipEvent*>& passed,
                               const std::function<bool()>& stillCurrent) {
    const Ref<Object> alive(&owner);
    const ComponentRegistry& registry = ServiceTable::Get<ComponentRegistry>();
    for (const ClipEvent* event : passed) {
        // Checked before each event, since the previous handler may have changed either answer.
        if (!alive || !stillCurrent()) return false;
        registry.InvokeOnObject(*alive, event->name, event->argument);
    }
    return alive && stillCurrent();
}

}  // namespace Engine
