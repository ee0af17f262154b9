#include "tools/levelcheck/PlanSearch.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace LevelCheck {

namespace {

struct Node {
    PlayState state;
    int32_t parent = -1;
    Swipe swipe;
};

// A swipe the checker keeps off the patrols: a car in motion on a chain slot can be hit.
bool NearPatrol(const AreaModel& area, Swipe swipe) {
    const Vec2i target = swipe.at + swipe.direction;
    return area.Has(swipe.at, PATROL) || (area.Contains(target) && area.Has(target, PATROL));
}

Plan PlanTo(const std::vector<Node>& nodes, int32_t parent, Swipe last, const PlayState& end) {
    Plan plan;
    plan.won = true;
    plan.throughPatrol = end.throughPatrol;
    plan.swipes.push_back(last);
    for (int32_t i = parent; i >= 0 && nodes[static_cast<size_t>(i)].parent >= 0; i = nodes[static_cast<size_t>(i)].parent)
        plan.swipes.push_back(nodes[static_cast<size_t>(i)].swipe);
    std::reverse(plan.swipes.begin(), plan.swipes.end());
    return plan;
}

}  // namespace

uint64_t PositionKey(const PlayState& s, const AreaModel& area) {
    int8_t rename[COLOUR_COUNT] = {-1, -1, -1, -1};
    int8_t named = 0;
    uint64_t key = 1469598103934665603ull ^ static_cast<uint64_t>(s.area);
    const size_t count = static_cast<size_t>(area.columns * area.rows);
    for (size_t i = 0; i < count; ++i) {
        Cell cell = s.cells[i];
        if (IsCar(cell)) {
            int8_t& colour = rename[CellColour(cell)];
            if (colour < 0) colour = named++;
            cell = CarCell(colour, CellLevel(cell));
        }
        key = (key ^ cell) * 1099511628211ull;
    }
    return key;
}

int Promise(const BoardRules& rules, const PlayState& s) {
    const AreaModel& area = rules.Area(s);
    const Vec2i at = s.ambulance;
    int driven = area.rows - 1 - at.y;
    if (s.area > 0) driven += rules.Board().areas.front().rows;
    int fullRows = 0, nearFree = 0, free = 0;
    for (int y = 0; y < at.y; ++y) {
        bool full = true;
        for (int x = 0; x < area.columns; ++x) {
            if (s.At(area, {x, y}) != EMPTY) continue;
            full = false;
            ++free;
            if (std::abs(x - at.x) <= 1) ++nearFree;
        }
        fullRows += full ? 1 : 0;
    }
    const bool wayNow = rules.IsFree(s, {at.x, at.y - 1}) ||
                        (rules.IsFree(s, {at.x - 1, at.y}) && rules.IsFree(s, {at.x - 1, at.y - 1})) ||
                        (rules.IsFree(s, {at.x + 1, at.y}) && rules.IsFree(s, {at.x + 1, at.y - 1}));
    int score = 1000 * driven - 200 * fullRows + 20 * nearFree + 5 * free + 50 * (wayNow ? 1 : 0) + s.movesLeft;
    if (s.status == Status::Trapped) score -= 5000;
    return score;
}

PlayState Replay(const BoardRules& rules, const std::vector<Swipe>& swipes) {
    PlayState s = rules.Start();
    for (const Swipe& swipe : swipes) rules.Apply(s, swipe);
    return s;
}

Plan FindPlan(const BoardModel& board, const SearchOptions& options) {
    const BoardRules rules(board);
    std::vector<Node> nodes;
    nodes.push_back({rules.Start(), -1, {}});
    std::unordered_set<uint64_t> seen;
    seen.insert(PositionKey(nodes.front().state, rules.Area(nodes.front().state)));
    std::vector<int32_t> layer = {0};
    std::vector<Node> next;
    bool whole = true;
    for (int depth = 0; depth < board.maxMoves && !layer.empty(); ++depth) {
        next.clear();
        for (int32_t index : layer) {
            const PlayState from = nodes[static_cast<size_t>(index)].state;
            const AreaModel& area = rules.Area(from);
            for (int y = 0; y < area.rows; ++y)
                for (int x = 0; x < area.columns; ++x) {
                    if (from.At(area, {x, y}) == EMPTY) continue;
                    for (const Vec2i& direction : DIRECTIONS) {
                        const Swipe swipe{{x, y}, direction};
                        if (options.avoidPatrols && NearPatrol(area, swipe)) continue;
                        PlayState to = from;
                        if (!SpendsMove(rules.Apply(to, swipe)) || to.status == Status::Lost) continue;
                        if (to.status == Status::Won) {
                            Plan plan = PlanTo(nodes, index, swipe, to);
                            plan.whole = whole;
                            plan.positions = seen.size();
                            return plan;
                        }
                        if (!seen.insert(PositionKey(to, rules.Area(to))).second) continue;
                        next.push_back({to, index, swipe});
                    }
                }
        }
        if (next.size() > options.exactLayer) {
            whole = false;
            const size_t keep = std::min(options.beamWidth, next.size());
            std::vector<std::pair<int, size_t>> ranked;
            ranked.reserve(next.size());
            for (size_t i = 0; i < next.size(); ++i) ranked.push_back({Promise(rules, next[i].state), i});
            std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(keep), ranked.end(),
                              [](const auto& a, const auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
            std::vector<Node> kept;
            kept.reserve(keep);
            for (size_t i = 0; i < keep; ++i) kept.push_back(next[ranked[i].second]);
            next.swap(kept);
        }
        layer.clear();
        for (Node& node : next) {
            layer.push_back(static_cast<int32_t>(nodes.size()));
            nodes.push_back(node);
        }
    }
    Plan miss;
    miss.whole = whole;
    miss.positions = seen.size();
    return miss;
}

}  // namespace LevelCheck
