/*
 * Keeps one node's play position and turns each placement into start, update and completion
 * callbacks. Step adds a frame's delta and hands over to Goto, which captures start values,
 * renders and fires callbacks in that order, stopping once Dead() holds. Complete drives the same
 * path to the end and then kills the node. Split works out loop and progress for derived nodes.
 */
#include "engine/tween/TweenNode.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/time/Clock.h"
#include "engine/tween/SequenceNode.h"

namespace Engine {

double TweenNode::Span() const {
    const double d = LoopDuration();
    // Tested before the loop count, so an endless node with empty loops has span 0 and can finish.
    if (d <= 0.0) return 0.0;
    if (loops < 0) return ENDLESS;
    return d * std::max(loops, 1);
}

double TweenNode::Elapsed() const { return std::clamp(position - delay, 0.0, Span()); }

bool TweenNode::Dead() const {
    if (killed) return true;
    if (target.IsBound() && !target.IsAlive()) return true;
    return parent && static_cast<const TweenNode*>(parent)->Dead();
}

void TweenNode::Step(double delta) {
    // A frozen clock leaves a running node as it is; a fresh one still makes its first step, so
    // that it starts (and a zero-length one completes) when it is due.
    if (stepped && delta <= 0.0) return;
    Goto(position + delta);
}

void TweenNode::Goto(double t, bool silent) {
    if (Dead()) {
        killed = true;  // silently: a destroyed target gets no callbacks
        return;
    }
    const double total = Total();
    t = std::max(t, 0.0);
    // Sums of frame lengths reach round durations on time (see Clock::EPSILON).
    const bool atEnd = t >= total - Clock::EPSILON;
    if (atEnd) t = total;
    stepped = true;
    position = t;
    if (!started) {
        if (!atEnd && t < delay - Clock::EPSILON) return;
        started = true;
        if (!captured) {
            captured = true;
            if (!Capture()) {
                killed = true;
                return;
            }
        }
        if (!silent && !Fire(onStart, "OnStart")) return;
    }
    // The start test lets t fall up to Clock::EPSILON short of the delay, so the difference can be
    // slightly negative.
    Render(std::max(0.0, t - delay), atEnd, silent);
    if (Dead()) return;
    if (!silent && !Fire(onUpdate, "OnUpdate")) return;
    if (atEnd && !completed) {
        // Set before the callback, so that Complete() called from OnComplete does not play the end
        // again.
        completed = true;
        if (!silent) Fire(onComplete, "OnComplete");
    }
}

void TweenNode::Complete() {
    if (completing || Dead()) return;
    completing = true;
    const double d = LoopDuration();
    if (loops < 0 && d > 0.0) {
        const double local = std::max(0.0, position - delay);
        // With delay 0.5, loops of 0.8 and position 2.5, local is 2.0 and floor gives 2, so loops
        // becomes 3 and Total() 2.9. The cap keeps the cast and the + 1 within int.
        loops = static_cast<int>(std::min(std::floor(local / d), static_cast<double>(INT_MAX - 1))) + 1;
    }
    if (!completed) Goto(Total());
    killed = true;
}

void TweenNode::Rewind(bool) {
    position = 0.0;
    started = false;
    completed = false;
}

void TweenNode::Split(double local, bool atEnd, int& loop, double& progress, bool& backward) const {
    const double d = LoopDuration();
    const int count = loops < 0 ? INT_MAX : std::max(loops, 1);
    if (d <= 0.0) {
        loop = 0;
        progress = 1.0;
    } else if (atEnd) {
        loop = count - 1;
        progress = 1.0;
    } else {
        const double whole = std::floor(local / d);
        if (whole >= static_cast<double>(count)) {
            loop = count - 1;
            progress = 1.0;
        } else {
            loop = static_cast<int>(whole);
            // With d = 0.5 and local = 0.8 this is loop 1 at 0.6, which a yoyo turns into 0.4.
            progress = std::clamp((local - whole * d) / d, 0.0, 1.0);
        }
    }
    backward = loopType == LoopType::Yoyo && loop % 2 == 1;
    if (backward) progress = 1.0 - progress;
}

bool TweenNode::Fire(const std::function<void()>& callback, const char* name) {
    if (callback) {
        // A throw that got past here would leave the runner's Advance with `advancing` still set.
        try {
            callback();
        } catch (const std::exception& error) {
            Log::Error(std::string("tween ") + name + " callback failed: " + error.what());
        } catch (...) {
            Log::Error(std::string("tween ") + name + " callback failed with an unknown error");
        }
    }
    return !Dead();
}

}  // namespace Engine
