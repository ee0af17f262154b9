#pragma once
// ClipPlayhead: where playback of one clip stands, and which of its events are still ahead in
// the current pass. The clip player and the animator move it on and raise the events
// it reports.
//
// Events: a pass raises every event once, in time order, when the playhead reaches its time:
// an event at 0 with the first move after a start, one at the clip's end when the end is
// reached, several in one move when it passes several. A looping clip starts a new pass at each
// wrap; a jump (SetTime) arms the events from the new time on.
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Clip.h"

namespace Engine {

class ClipPlayhead {
public:
    // Starts `clip` at `time` with all its events from there on ahead.
    void Start(std::shared_ptr<const Clip> clip, double time = 0.0);
    void Clear() { *this = ClipPlayhead(); }
    // Jumps to `time` (clamped to the clip); events from there on are ahead again.
    void SetTime(double time);

    const std::shared_ptr<const Clip>& GetClip() const { return clip; }
    // Within the clip: 0 to its length.
    double Time() const { return time; }
    // A clip that does not loop has reached its end.
    bool Ended() const { return ended; }

    // Moves on by `delta` seconds (negative counts as 0), appending the events passed to
    // `passed` in the order they are due. Returns true when this move reached the end of a clip
    // that does not loop.
    bool Advance(double delta, std::vector<const ClipEvent*>& passed);
    // Sets the clip's pose at the current time below `root`.
    void Sample(Object& root) const;
    // Calls each passed event's operation on the object's components, in order. A handler may
    // destroy the object or the player, or play something else: once `stillCurrent` says so,
    // the rest is dropped. Returns whether every event was raised. (Callers hand in their check
    // as std::cref(lambda): a wrapped reference is stored without an allocation.)
    static bool RaiseEvents(Object& owner, const std::vector<const ClipEvent*>& passed,
                            const std::function<bool()>& stillCurrent);

private:
    // Appends the events due by `until` in this pass.
    void Collect(double until, std::vector<const ClipEvent*>& passed);

    std::shared_ptr<const Clip> clip;
    double time = 0.0;
    size_t nextEvent = 0;
    bool ended = false;
};

}  // namespace Engine
