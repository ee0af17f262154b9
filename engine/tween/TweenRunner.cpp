/*
 * Holds the nodes in id order and walks them once per Advance, stepping those without a parent.
 * Creation goes through Adopt, which appends with a rising id; that order is what lets Find use a
 * binary search, and Compact keeps it. Killing sets a flag, and Compact frees the nodes whose root
 * has finished, moving some property tweens to a spare list that CreateProperty draws on.
 */
#include "engine/tween/TweenRunner.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "engine/scene/VisualChanges.h"
#include "engine/time/Clock.h"

namespace Engine {
namespace {

TweenRunner* current = nullptr;
// Process-wide, so that a handle from one app never names a tween of another.
uint64_t nextId = 1;

const TweenNode* RootOf(const TweenNode* node) {
    while (node->parent) node = node->parent;
    return node;
}

}  // namespace

TweenRunner::TweenRunner(const Clock& clock) : clock(clock), previous(current) { current = this; }

TweenRunner::~TweenRunner() {
    // Runners end in the reverse order of their making (each App owns one).
    if (current == this) current = previous;
}

TweenRunner* TweenRunner::Current() { return current; }

template <typename N>
N& TweenRunner::Adopt(std::unique_ptr<N> node, const TweenTarget& target) {
    node->id = nextId++;
    node->target = target;
    // Taken before the move empties `node`; it stays valid as the vector grows, since the node
    // itself does not move.
    N& raw = *node;
    nodes.push_back(std::move(node));
    return raw;
}

PropertyTween& TweenRunner::CreateProperty(const TweenTarget& target) {
    if (spare.empty()) return Adopt(std::make_unique<PropertyTween>(), target);
    std::unique_ptr<PropertyTween> node = std::move(spare.back());
    spare.pop_back();
    // Compact stores spare nodes as they ended, so Reset comes before Adopt, which writes the new
    // id and target.
    node->Reset();
    return Adopt(std::move(node), target);
}

SequenceNode& TweenRunner::CreateSequence(const TweenTarget& target) {
    return Adopt(std::make_unique<SequenceNode>(), target);
}

CallbackNode& TweenRunner::CreateCallback(const TweenTarget& target) {
    return Adopt(std::make_unique<CallbackNode>(), target);
}

TweenNode* TweenRunner::Find(uint64_t id) const {
    auto it = std::lower_bound(nodes.begin(), nodes.end(), id,
                               [](const std::unique_ptr<TweenNode>& node, uint64_t value) { return node->id < value; });
    if (it == nodes.end() || (*it)->id != id) return nullptr;
    TweenNode* node = it->get();
    // The root test drops parts of a completed sequence; a part that has itself completed is still
    // found while its root runs.
    if (node->Dead() || RootOf(node)->Finished()) return nullptr;
    return node;
}

void TweenRunner::Kill(uint64_t id, bool complete) {
    TweenNode* node = Find(id);
    if (!node) return;
    if (complete) node->Complete();
    node->killed = true;
}

int TweenRunner::KillAll(const TweenTarget& target, bool complete) {
    // Unbound targets compare equal, so without this an empty target would kill every unbound
    // node.
    if (!target.IsBound()) return 0;
    int killed = 0;
    // By index and id: completing one may run callbacks that make more.
    const size_t count = nodes.size();
    for (size_t i = 0; i < count; ++i) {
        TweenNode* node = nodes[i].get();
        // Find turns away nodes already dead, such as parts of a sequence killed earlier in this
        // walk, so they are not counted.
        if (!(node->target == target) || !Find(node->id)) continue;
        ++killed;
        if (complete) node->Complete();
        node->killed = true;
    }
    return killed;
}

void TweenRunner::KillEverything() {
    for (auto& node : nodes) node->killed = true;
    // During an advance the walk still uses these nodes, so its closing Compact frees them
    // instead.
    if (!advancing) Compact();
}

void TweenRunner::Advance() {
    assert(!advancing && "the tween runner does not advance from inside its own advance");
    if (nodes.empty()) return;
    // Clears nodes killed since the last advance, before the count is taken.
    Compact();
    advancing = true;
    const double scaled = clock.DeltaTime();
    const double unscaled = clock.UnscaledDeltaTime();
    // Nodes made during the walk land past `count` and wait for the next advance.
    const size_t count = nodes.size();
    for (size_t i = 0; i < count; ++i) {
        TweenNode* node = nodes[i].get();
        if (node->parent || node->paused || node->Finished()) continue;
        const double before = node->position;
        const bool wasStarted = node->started;
        node->Step(node->unscaled ? unscaled : scaled);
        // A zero-length node can start without its position changing, so the started flag is
        // compared too.
        if (node->visual && node->started && (!wasStarted || node->position != before)) VisualChanges::Mark();
    }
    advancing = false;
    Compact();
}

size_t TweenRunner::ActiveCount() const {
    return static_cast<size_t>(std::count_if(nodes.begin(), nodes.end(), [](const std::unique_ptr<TweenNode>& node) {
        return !node->parent && !node->Finished();
    }));
}

double TweenRunner::SecondsToNextStart() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& node : nodes) {
        if (node->parent || node->paused || node->Finished()) continue;
        if (node->started) return 0.0;
        const double rate = node->unscaled ? 1.0 : clock.TimeScale();
        // With delay 2.0, position 0.5 and a time scale of 0.5 this gives 1.5 / 0.5 = 3 real
        // seconds; a stopped clock leaves `soonest` alone.
        if (rate > 0.0) soonest = std::min(soonest, std::max(node->delay - node->position, 0.0) / rate);
    }
    return soonest;
}

void TweenRunner::Compact() {
    // Decide for every node before freeing any: a part finds its fate through its sequence.
    bool any = false;
    for (const auto& node : nodes) {
        node->dropping = RootOf(node.get())->Finished();
        any = any || node->dropping;
    }
    if (!any) return;
    auto keep = nodes.begin();
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
        if (!(*it)->dropping) {
            *keep++ = std::move(*it);
            continue;
        }
        auto* property = dynamic_cast<PropertyTween*>(it->get());
        if (property && spare.size() < MAX_SPARE) {
            it->release();
            spare.emplace_back(property);
        }
        // Does nothing for a node moved to `spare`, whose pointer was released above.
        it->reset();
    }
    nodes.erase(keep, nodes.end());
}

}  // namespace Engine
