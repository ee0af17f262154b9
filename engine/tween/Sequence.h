#pragma once
// Sequence: a handle to a timeline of tweens, sequences and callbacks (see SequenceNode for how
// its parts play). Build it in one go, before it first runs:
//   Tweens::NewSequence(car)
//       .Append(Tweens::MoveLocal(car, {0, 0, 2}, 0.2f))
//       .Join(Tweens::RotateLocal(car, Vec3(0, 90, 0), 0.2f))
//       .AppendInterval(0.1f)
//       .AppendCallback([] { ... })
//       .OnComplete([] { ... });
// A part must be fresh (not yet run, in no other sequence); it then moves only on the
// sequence's time and dies with it. Its start values are taken when the sequence reaches it.
// An endless part plays once.
#include <functional>

#include "engine/tween/Tween.h"

namespace Engine {

class SequenceNode;

class Sequence : public TweenBuilder<Sequence> {
public:
    using TweenBuilder::TweenBuilder;

    // After everything so far.
    Sequence& Append(const TweenHandle& part);
    // At the start of the part added last.
    Sequence& Join(const TweenHandle& part);
    // At a time from the sequence's start.
    Sequence& Insert(float atTime, const TweenHandle& part);
    Sequence& AppendInterval(float seconds);
    // Moves everything so far later by `seconds`.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atTime, std::function<void()> callback);

private:
    SequenceNode* SequenceNodeOf() const;
    Sequence& Place(const TweenHandle& part, double start, bool atEnd);
    Sequence& PlaceCallback(SequenceNode& sequence, std::function<void()> callback, double start);
};

}  // namespace Engine
