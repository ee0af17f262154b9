#include "engine/tween/SequenceNode.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/time/Clock.h"

namespace Engine {

double SequenceNode::LoopDuration() const {
    double end = cursor;
    for (const Part& part : parts) end = std::max(end, part.start + part.node->Total());
    return end;
}

bool SequenceNode::Add(TweenNode& node, double start) {
    if (node.parent) {
        Log::Error("a tween can belong to one sequence only");
        return false;
    }
    if (node.stepped) {
        Log::Error("a tween that has already run cannot join a sequence");
        return false;
    }
    for (const TweenNode* up = this; up; up = up->parent)
        if (up == &node) {
            Log::Error("a sequence cannot contain itself or a sequence it is part of");
            return false;
        }
    if (stepped) {
        Log::Error("cannot add to a sequence that has already run");
        return false;
    }
    if (node.loops < 0 && node.LoopDuration() > 0.0) {
        Log::Warning("an endless tween in a sequence plays once");
        node.loops = 1;
    }
    start = std::max(start, 0.0);
    node.parent = this;
    auto at = std::upper_bound(parts.begin(), parts.end(), start,
                               [](double value, const Part& part) { return value < part.start; });
    parts.insert(at, Part{&node, start});
    lastStart = start;
    return true;
}

void SequenceNode::Prepend(double seconds) {
    if (seconds <= 0.0) return;
    for (Part& part : parts) part.start += seconds;
    cursor += seconds;
    lastStart += seconds;
}

void SequenceNode::Render(double local, bool atEnd, bool silent) {
    int loop;
    double progress;
    bool backward;
    Split(local, atEnd, loop, progress, backward);
    const double length = LoopDuration();
    // Play out the loops passed since the last placement, each to its end.
    while (currentLoop < loop) {
        const bool wasBackward = loopType == LoopType::Yoyo && currentLoop % 2 == 1;
        if (wasBackward) PlaceBackward(0.0);
        else PlaceForward(length, silent);
        if (Dead()) return;
        ++currentLoop;
        ResetParts(loopType == LoopType::Restart);
    }
    if (backward) PlaceBackward(progress * length);
    else PlaceForward(progress * length, silent);
}

void SequenceNode::PlaceForward(double s, bool silent) {
    // By index: a callback may add parts to another sequence, never to this running one.
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part part = parts[i];
        if (part.start > s + Clock::EPSILON) break;
        if (part.node->completed || part.node->Dead()) continue;
        part.node->Goto(s - part.start, silent);
        if (Dead()) return;
    }
}

void SequenceNode::PlaceBackward(double s) {
    // Latest first, so that where parts overlap the earlier one has the last word, as it had
    // when this time was passed forwards.
    for (size_t i = parts.size(); i-- > 0;) {
        TweenNode& node = *parts[i].node;
        if (!node.captured || node.Dead()) continue;
        const double t = s - parts[i].start;
        if (t >= node.Total()) continue;  // wholly before s: still at its end
        if (t <= 0.0 && node.position <= 0.0) continue;  // already back at its start
        node.Goto(std::max(t, 0.0), true);
        if (Dead()) return;
    }
}

void SequenceNode::ResetParts(bool restoreValues) {
    for (size_t i = parts.size(); i-- > 0;)
        if (!parts[i].node->Dead()) parts[i].node->Rewind(restoreValues);
}

void SequenceNode::Rewind(bool restoreValues) {
    ResetParts(restoreValues);
    currentLoop = 0;
    TweenNode::Rewind(restoreValues);
}

}  // namespace Engine
