#pragma once
// SequenceNode: a timeline of tweens, nested sequences and callbacks, each placed at a start
// time. Its parts move on the sequence's time, never on their own: at each placement every part
// that has been reached is placed at (sequence time - its start), in order of start time, so a
// part that ends inside a frame hands the rest of that frame to the part after it, and the
// later part takes its start values from where the earlier one left them.
//
// Loops: at the end of each loop every part is played out to its end; a restarting sequence
// then puts its parts back at their start values and plays them (and their callbacks) again,
// and a yoyo plays them backwards on the odd loops, values only.
#include <algorithm>
#include <vector>

#include "engine/tween/TweenNode.h"

namespace Engine {

class SequenceNode final : public TweenNode {
public:
    struct Part {
        TweenNode* node;  // owned by the runner, freed together with this sequence
        double start;
    };

    double LoopDuration() const override;
    void Rewind(bool restoreValues) override;

    // Places a part at `start` (after any part already there). Returns false (logged) when the
    // part cannot join: it has started, belongs to a sequence already, or is this sequence.
    bool Add(TweenNode& node, double start);
    // Leaves `seconds` empty after everything so far.
    void AddInterval(double seconds) { cursor = LoopDuration() + std::max(seconds, 0.0); }
    void Prepend(double seconds);
    // Where Append puts the next part: the end of everything so far.
    double EndOfAll() const { return LoopDuration(); }
    double LastStart() const { return lastStart; }
    const std::vector<Part>& Parts() const { return parts; }

protected:
    void Render(double local, bool atEnd, bool silent) override;

private:
    // Places the parts at sequence time `s` (of the current loop).
    void PlaceForward(double s, bool silent);
    void PlaceBackward(double s);
    void ResetParts(bool restoreValues);

    std::vector<Part> parts;  // sorted by start, stable
    double cursor = 0.0;      // end of the intervals appended so far
    double lastStart = 0.0;
    int currentLoop = 0;
};

}  // namespace Engine
