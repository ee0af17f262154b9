/*
 * Builds a timeline through chained calls. Each call looks up the sequence's node afresh and
 * changes nothing if it is gone; otherwise it works out a time and leaves the placing to
 * SequenceNode. A part that SequenceNode::Add refuses is logged there, and the chain carries on.
 */
#include "engine/tween/Sequence.h"

#include "engine/tween/SequenceNode.h"
#include "engine/tween/TweenRunner.h"

namespace Engine {

SequenceNode* Sequence::SequenceNodeOf() const { return dynamic_cast<SequenceNode*>(Node()); }

Sequence& Sequence::Place(const TweenHandle& part, double start, bool atEnd) {
    SequenceNode* sequence = SequenceNodeOf();
    TweenRunner* runner = TweenRunner::Current();
    if (!sequence || !runner) return *this;
    TweenNode* node = runner->Find(part.Id());
    // A dead part (its target already gone) leaves nothing to place.
    if (node) sequence->Add(*node, atEnd ? sequence->EndOfAll() : start);
    return *this;
}

Sequence& Sequence::PlaceCallback(SequenceNode& sequence, std::function<void()> callback, double start) {
    // Callers have just found the sequence through the current runner, so that runner is not null
    // here.
    CallbackNode& node = TweenRunner::Current()->CreateCallback({});
    node.onComplete = std::move(callback);
    // A callback that cannot join must not go off on its own.
    if (!sequence.Add(node, start)) node.killed = true;
    return *this;
}

Sequence& Sequence::Append(const TweenHandle& part) { return Place(part, 0.0, true); }

Sequence& Sequence::Join(const TweenHandle& part) {
    SequenceNode* sequence = SequenceNodeOf();
    // Intervals do not move LastStart: in a new sequence, after appending a 0.2 s part and a 0.1 s
    // interval, Join starts at 0.
    return Place(part, sequence ? sequence->LastStart() : 0.0, false);
}

// Add raises a negative time to 0 and puts the part after those with the same start.
Sequence& Sequence::Insert(float atTime, const TweenHandle& part) { return Place(part, atTime, false); }

Sequence& Sequence::AppendInterval(float seconds) {
    // A negative length counts as 0.
    if (SequenceNode* sequence = SequenceNodeOf()) sequence->AddInterval(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (SequenceNode* sequence = SequenceNodeOf()) sequence->Prepend(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    SequenceNode* sequence = SequenceNodeOf();
    if (!sequence) return *this;
    return PlaceCallback(*sequence, std::move(callback), sequence->EndOfAll());
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
    SequenceNode* sequence = SequenceNodeOf();
    if (!sequence) return *this;
    return PlaceCallback(*sequence, std::move(callback), atTime);
}

}  // namespace Engine
