#pragma once
// TweenNode: what the runner keeps for one tween, sequence or timed callback: its settings, its
// play state and the timing they share. Game code holds nodes only through handles (Tween,
// Sequence); this header is for the tween module itself.
//
// Time: a node's position runs from 0 to Total() = delay + loops * LoopDuration(). Goto(t)
// places it at t, which may jump: everything crossed on the way is played out in order. A node
// starts (start values captured, OnStart) once the position reaches its delay, updates
// (OnUpdate) at each placement after that, and completes (OnComplete, once) on reaching Total().
//
// Safety: callbacks may kill or complete any node, this one included, and may destroy the
// target. After each callback a node checks Dead() and stops at once if it holds.
#include <cstdint>
#include <functional>
#include <limits>

#include "engine/core/EnumInfo.h"
#include "engine/tween/TweenTarget.h"

namespace Engine {

class SequenceNode;

enum class LoopType { Restart, Yoyo };

template <>
struct EnumInfo<LoopType> {
    static constexpr EnumMember<LoopType> members[] = {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}};
};

class TweenNode {
public:
    static constexpr int INFINITE_LOOPS = -1;
    static constexpr double ENDLESS = std::numeric_limits<double>::infinity();

    virtual ~TweenNode() = default;

    // Settings (set by the builders before the first step).
    uint64_t id = 0;
    TweenTarget target;
    SequenceNode* parent = nullptr;  // set when a sequence owns it: then it moves on the sequence's time
    double delay = 0.0;
    int loops = 1;  // INFINITE_LOOPS: endless
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool paused = false;
    // Each step of a running node counts as a change to the frame, unless it shows nothing (a
    // sound's fade, a timer).
    bool visual = true;
    std::function<void()> onStart, onUpdate, onComplete;

    // Play state.
    double position = 0.0;
    bool stepped = false;    // placed at least once
    bool started = false;    // reached its delay in this pass
    bool captured = false;   // start values taken (kept when a looping sequence replays it)
    bool completed = false;  // reached its end in this pass
    bool killed = false;
    bool completing = false;  // inside Complete(): a second request is ignored
    bool dropping = false;    // the runner's mark while it frees finished nodes

    // Length of one loop (without the delay).
    virtual double LoopDuration() const = 0;
    // All loops: ENDLESS for endless loops of a non-empty node.
    double Span() const;
    double Total() const { return delay + Span(); }
    double Elapsed() const;

    // Killed, its bound target gone, or inside a sequence that is dead.
    bool Dead() const;
    // A top-level node that the runner may drop.
    bool Finished() const { return completed || Dead(); }

    // Moves the position on by `delta` (a top-level node's step).
    void Step(double delta);
    // Places the node at `t` (clamped to [0, Total()]). `silent` plays values without callbacks.
    void Goto(double t, bool silent = false);
    // Jumps to the end with every callback on the way (an endless node ends its current loop),
    // then kills the node.
    void Complete();
    // Back to before its start for a sequence that replays it: values back at their start when
    // `restoreValues`, callbacks armed again; captured start values are kept.
    virtual void Rewind(bool restoreValues);

protected:
    // Takes the start values; returns false when the node cannot run (it is then killed).
    virtual bool Capture() { return true; }
    // Shows the node at `local` time after its delay (`atEnd`: exactly its end).
    virtual void Render(double local, bool atEnd, bool silent) = 0;
    // The loop and the progress in it (0..1) at `local`; the progress runs backwards on the
    // odd loops of a yoyo.
    void Split(double local, bool atEnd, int& loop, double& progress, bool& backward) const;
    // Runs a callback, logging what it throws; returns whether the node is still alive.
    bool Fire(const std::function<void()>& callback, const char* name);
};

// A callback at a point of a sequence, or a delayed call on its own. It shows nothing itself:
// what its callback changes marks the frame where it is changed.
class CallbackNode final : public TweenNode {
public:
    CallbackNode() { visual = false; }
    double LoopDuration() const override { return 0.0; }

protected:
    void Render(double, bool, bool) override {}
};

}  // namespace Engine
