#pragma once
// TweenRunner: owns every tween, sequence and delayed call, and moves them on once per frame by
// the clock's scaled delta (or the unscaled one, for tweens that ask). The App owns one and
// advances it right after the routines resume; while it lives it is the current runner, which
// the free builders of Tweens.h create in and handles look up by id.
//
// Ordering and safety:
// - An advance walks the nodes as they were when it began. A tween made during the advance (in
//   a callback) makes its first step at the next advance; one killed during it stops at once.
// - Nodes are freed only between advances, so a callback may kill or complete any node, its
//   own included, and a handle never reaches freed memory (it holds an id, not a pointer).
// - Ids are never reused, so a handle of a finished tween reads dead for good.
// - An idle runner allocates nothing; finished property tweens are kept for reuse.
// - A step of a running visual node marks the frame to be drawn (see TweenNode::visual).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/tween/PropertyTween.h"
#include "engine/tween/SequenceNode.h"

namespace Engine {

class Clock;

class TweenRunner {
public:
    explicit TweenRunner(const Clock& clock);
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // The most recently made runner that still lives (the App's); null when there is none.
    static TweenRunner* Current();

    // The frame's tween phase.
    void Advance();

    PropertyTween& CreateProperty(const TweenTarget& target);
    SequenceNode& CreateSequence(const TweenTarget& target);
    CallbackNode& CreateCallback(const TweenTarget& target);

    // The live node with this id (a part of a sequence counts while it lives), or null.
    TweenNode* Find(uint64_t id) const;
    // Kills the node; with `complete` it first jumps to its end with its callbacks.
    void Kill(uint64_t id, bool complete = false);
    // Kills every tween and sequence bound to the target, parts of sequences included; returns
    // how many.
    int KillAll(const TweenTarget& target, bool complete = false);
    void KillEverything();

    // Live tweens, sequences and delayed calls that run on their own (not parts of a sequence).
    size_t ActiveCount() const;
    // Real seconds until the next node on its own starts (its delay is over) at this time scale:
    // 0 while one runs, infinity when none waits for its start, or only ones on a stopped clock.
    double SecondsToNextStart() const;

private:
    template <typename N>
    N& Adopt(std::unique_ptr<N> node, const TweenTarget& target);
    // Frees the nodes of finished top-level nodes; the order (by id) is kept.
    void Compact();

    static constexpr size_t MAX_SPARE = 256;

    const Clock& clock;
    std::vector<std::unique_ptr<TweenNode>> nodes;  // sorted by id
    std::vector<std::unique_ptr<PropertyTween>> spare;
    TweenRunner* previous = nullptr;
    bool advancing = false;
};

}  // namespace Engine
