#include "tools/levelcheck/PlanSearch.h"

#include <algorithm>
#include <cstdlib>

#include "tools/levelcheck/KeySet.h"

namespace LevelCheck {

using namespace GAME::Board;

namespace {

// How a position was reached: the step before it and the swipe. The steps of every layer are
// kept for the plan, the positions only of the layer in hand.
struct Step {
    int32_t parent = -1;
    Swipe swipe;
};

// A position of the layer in hand and the step that reached it.
struct Node {
    BoardModel position;
    int32_t step = 0;
};

// A new position one swipe on from the layer, kept as its parent (in the layer) and the swipe
// until the beam has chosen: a position is large, and most of them are dropped.
struct Child {
    int32_t parent = 0;
    Swipe swipe;
    int promise = 0;
};

// The player put the ambulance on the front line, where it waits: no way goes on from there
// until a move takes it off again.
bool Trapped(const BoardModel& position) {
    return position.GetAmbulanceState() == AmbulanceState::Waiting && position.Ambulance().y == 0 && !position.Decided();
}

// Lost, or the ambulance crossed over to no slot (the second area has none behind its column)
// and never stands again: nothing wins from here.
bool DeadEnd(const BoardModel& position) {
    return position.GetOutcome() == Outcome::Lost || position.GetAmbulanceState() != AmbulanceState::Waiting;
}

Plan PlanTo(const std::vector<Step>& steps, int32_t parent, Swipe last, const BoardModel& end) {
    Plan plan;
    plan.won = true;
    plan.throughPatrol = end.ThroughPatrol();
    plan.swipes.push_back(last);
    for (int32_t i = parent; i >= 0 && steps[static_cast<size_t>(i)].parent >= 0; i = steps[static_cast<size_t>(i)].parent)
        plan.swipes.push_back(steps[static_cast<size_t>(i)].swipe);
    std::reverse(plan.swipes.begin(), plan.swipes.end());
    return plan;
}

}  // namespace

bool NearPatrol(const BoardArea& area, Swipe swipe) {
    const Coords target = swipe.at + swipe.direction;
    return area.Has(swipe.at, PATROL) || (area.Contains(target) && area.Has(target, PATROL));
}

uint64_t PositionKey(const BoardModel& position) {
    // The cells, their colours renamed in the order they first appear, go in eight to a word.
    // For a given word each step is one-to-one, so two positions that differ in one word only
    // never share a key.
    uint64_t key = 0x243F6A8885A308D3ull ^ static_cast<uint64_t>(position.AreaIndex());
    const auto mix = [&key](uint64_t word) {
        key = (key ^ word) * 0x9E3779B97F4A7C15ull;
        key ^= key >> 29;
    };
    int rename[COLOUR_COUNT] = {-1, -1, -1, -1};
    int named = 0;
    uint64_t word = 0;
    int filled = 0;
    const int columns = position.Area().columns, rows = position.Area().rows;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            Cell cell = position.At({x, y});
            if (IsCar(cell)) {
                int& colour = rename[CellColour(cell)];
                if (colour < 0) colour = named++;
                cell = CarCell(colour, CellLevel(cell));
            }
            word |= static_cast<uint64_t>(cell) << (8 * filled);
            if (++filled == 8) {
                mix(word);
                word = 0;
                filled = 0;
            }
        }
    if (filled > 0) mix(word);
    return key;
}

int Promise(const BoardModel& position) {
    const BoardArea& area = position.Area();
    const Coords at = position.Ambulance();
    int driven = area.rows - 1 - at.y;
    if (position.AreaIndex() > 0) driven += position.Shape().areas[0].rows;
    int fullRows = 0, nearFree = 0, free = 0;
    for (int y = 0; y < at.y; ++y) {
        bool full = true;
        for (int x = 0; x < area.columns; ++x) {
            if (position.At({x, y}) != EMPTY) continue;
            full = false;
            ++free;
            if (std::abs(x - at.x) <= 1) ++nearFree;
        }
        fullRows += full ? 1 : 0;
    }
    const bool wayNow = position.HasWayFrom(at);
    int score = 1000 * driven - 200 * fullRows + 20 * nearFree + 5 * free + 50 * (wayNow ? 1 : 0) + position.MovesLeft();
    if (Trapped(position)) score -= 5000;
    return score;
}

BoardModel Replay(const FilledBoard& board, const std::vector<Swipe>& swipes) {
    BoardModel position = board.Start();
    for (const Swipe& swipe : swipes) position.Play(swipe.at, swipe.direction);
    return position;
}

int CountMerges(const FilledBoard& board, const std::vector<Swipe>& swipes) {
    BoardModel position = board.Start();
    int merges = 0;
    for (const Swipe& swipe : swipes) merges += position.Play(swipe.at, swipe.direction) == SwipeOutcome::Merge ? 1 : 0;
    return merges;
}

Plan FindPlan(const FilledBoard& board, const SearchOptions& options) {
    std::vector<Step> steps = {{}};
    std::vector<Node> layer = {{board.Start(), 0}};
    KeySet seen;
    seen.Insert(PositionKey(layer.front().position));
    std::vector<Child> children;
    std::vector<Node> next;
    bool whole = true;
    for (int depth = 0; depth < board.maxMoves && !layer.empty(); ++depth) {
        children.clear();
        for (size_t n = 0; n < layer.size(); ++n) {
            Plan plan;
            const bool won = ForEachSpendingSwipe(layer[n].position, options.avoidPatrols, [&](const Swipe& swipe, const BoardModel& to) {
                if (to.GetOutcome() == Outcome::Won) {
                    plan = PlanTo(steps, layer[n].step, swipe, to);
                    return true;
                }
                if (!DeadEnd(to) && seen.Insert(PositionKey(to))) children.push_back({static_cast<int32_t>(n), swipe, Promise(to)});
                return false;
            });
            if (won) {
                plan.whole = whole;
                plan.positions = seen.Size();
                return plan;
            }
        }
        if (children.size() > options.exactLayer) {
            whole = false;
            const size_t keep = std::min(options.beamWidth, children.size());
            std::vector<std::pair<int, size_t>> ranked;
            ranked.reserve(children.size());
            for (size_t i = 0; i < children.size(); ++i) ranked.push_back({children[i].promise, i});
            std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(keep), ranked.end(),
                              [](const auto& a, const auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
            std::vector<Child> kept;
            kept.reserve(keep);
            for (size_t i = 0; i < keep; ++i) kept.push_back(children[ranked[i].second]);
            children.swap(kept);
        }
        // The kept positions are played again from their parents.
        next.clear();
        for (const Child& child : children) {
            const Node& parent = layer[static_cast<size_t>(child.parent)];
            steps.push_back({parent.step, child.swipe});
            next.push_back({parent.position, static_cast<int32_t>(steps.size() - 1)});
            next.back().position.Play(child.swipe.at, child.swipe.direction);
        }
        layer.swap(next);
    }
    Plan miss;
    miss.whole = whole;
    miss.positions = seen.Size();
    return miss;
}

}  // namespace LevelCheck
