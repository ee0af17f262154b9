#include "board/PlanSearch.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace GAME::Board {

namespace {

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

template <typename CellAt>
bool RowFull(int columns, int y, CellAt&& at) {
    for (int x = 0; x < columns; ++x)
        if (at(Coords{x, y}) == EMPTY) return false;
    return true;
}

// The fewest swipes that could still win: every row the ambulance has yet to drive through that
// stands full needs a swipe to open it, and one swipe opens at most two (a vanishing pair).
int FewestSwipesToWin(const BoardModel& position) {
    const BoardArea& area = position.Area();
    int full = 0;
    for (int y = 0; y < position.Ambulance().y; ++y)
        full += RowFull(area.columns, y, [&](Coords c) { return position.At(c); }) ? 1 : 0;
    int fewest = (full + 1) / 2;
    // The second area's rows ahead of its arrival row, as they wait; no swipe here touches them.
    const BoardShape& shape = position.Shape();
    if (position.AreaIndex() == 0 && shape.HasSecondArea()) {
        const BoardArea& second = shape.areas[1];
        int secondFull = 0;
        for (int y = 0; y + 1 < second.rows; ++y)
            secondFull += RowFull(second.columns, y, [&](Coords c) { return second.cells[static_cast<size_t>(second.Index(c))]; }) ? 1 : 0;
        fewest += (secondFull + 1) / 2;
    }
    return std::max(fewest, 1);
}

size_t StrideOf(const BoardShape& shape) {
    size_t cells = 0;
    for (int a = 0; a < shape.areaCount; ++a) {
        const BoardArea& area = shape.areas[static_cast<size_t>(a)];
        cells = std::max(cells, static_cast<size_t>(area.columns * area.rows));
    }
    return 1 + cells;
}

// The position as `stride` bytes: the area in play, then its cells row by row with the colours
// renamed in the order they first appear, then zeros; returns its key. The cells go into the
// key eight to a word, and for a given word each step is one-to-one, so two positions that
// differ in one word only never share a key.
uint64_t Canonical(const BoardModel& position, uint8_t* out, size_t stride) {
    const int count = position.Area().columns * position.Area().rows;
    const Cell* cells = position.CellData();
    out[0] = static_cast<uint8_t>(position.AreaIndex());
    uint8_t* canonical = out + 1;
    int rename[COLOUR_COUNT] = {-1, -1, -1, -1};
    int named = 0;
    for (int i = 0; i < count; ++i) {
        const Cell c = cells[i];
        if (!IsCar(c)) {
            canonical[i] = c;
            continue;
        }
        int& colour = rename[CellColour(c)];
        if (colour < 0) colour = named++;
        canonical[i] = CarCell(colour, CellLevel(c));
    }
    std::fill(canonical + count, out + stride, uint8_t{0});
    uint64_t key = 0x243F6A8885A308D3ull ^ static_cast<uint64_t>(out[0]);
    for (int i = 0; i < count; i += 8) {
        // The word's bytes in the order of the cells, whatever the machine's byte order.
        uint64_t word = 0;
        for (int j = 0; j < 8 && i + j < count; ++j) word |= static_cast<uint64_t>(canonical[i + j]) << (8 * j);
        key = (key ^ word) * 0x9E3779B97F4A7C15ull;
        key ^= key >> 29;
    }
    return key;
}

int CellCount(const BoardModel& position) { return position.Area().columns * position.Area().rows; }

}  // namespace

bool NearPatrol(const BoardArea& area, Swipe swipe) {
    const Coords target = swipe.at + swipe.direction;
    return area.Has(swipe.at, PATROL) || (area.Contains(target) && area.Has(target, PATROL));
}

uint64_t PositionKey(const BoardModel& position) {
    std::vector<uint8_t> canonical(StrideOf(position.Shape()));
    return Canonical(position, canonical.data(), canonical.size());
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

SearchOptions SearchOptions::Proof(size_t maxPositions) {
    SearchOptions proof;
    proof.exactLayer = std::numeric_limits<size_t>::max();
    proof.avoidPatrols = false;
    proof.exactPositions = true;
    proof.dropHopeless = true;
    proof.maxPositions = maxPositions;
    return proof;
}

void PlanSearch::Start(const BoardModel& from, const SearchOptions& searchOptions) {
    options = searchOptions;
    start = from;
    stride = StrideOf(from.Shape());
    depth = 0;
    maxDepth = from.MovesLeft();
    node = 0;
    swipe = 0;
    carried = 0;
    whole = true;
    phase = Phase::Expand;
    work = 0;
    expandingNode = NONE;
    result = Plan{};
    steps.assign(1, Step{});  // the start
    layer.clear();
    next.clear();
    children.clear();
    best.clear();
    layerCells.Reset(stride);
    nextCells.Reset(stride);
    scratch.assign(stride, 0);
    seen.Reset(options.exactPositions, stride, options.keepTable);
    uint32_t entry = 0;
    seen.Insert(Canonical(from, scratch.data(), stride), scratch.data(), &entry);
    layer.push_back({options.exactPositions ? entry : layerCells.Add(scratch.data()), 0});
    state = State::Running;
    if (from.GetOutcome() == Outcome::Won) {
        Finish(State::Won);
    } else if (from.Decided() || maxDepth <= 0 || DeadEnd(from) ||
               (options.dropHopeless && from.MovesLeft() < FewestSwipesToWin(from))) {
        Finish(State::Missed);
    }
}

const uint8_t* PlanSearch::CellsOf(const Node& of) const {
    return options.exactPositions ? seen.Cells(of.cells) : layerCells.At(of.cells);
}

BoardModel PlanSearch::Rebuild(const uint8_t* cells) const {
    const int area = cells[0];
    BoardModel position(start.Shape(), start.Ambulance(), start.MovesLeft() - depth, area);
    position.SetCells(cells + 1);
    return position;
}

PlanSearch::State PlanSearch::Run(size_t units) {
    size_t budget = units;
    while (budget > 0 && state == State::Running) {
        if (phase == Phase::Carry) {
            const size_t kept = beamed ? best.size() : children.size();
            for (; carried < kept && budget > 0; ++carried, --budget, ++work) {
                const uint32_t index = beamed ? best[carried] : static_cast<uint32_t>(carried);
                const Child& child = children[index];
                steps.push_back({layer[static_cast<size_t>(child.parent)].step, child.swipe});
                next.push_back({child.cells, static_cast<int32_t>(steps.size() - 1)});
            }
            if (carried < kept) break;
            layer.swap(next);
            next.clear();
            std::swap(layerCells, nextCells);
            nextCells.Reset(stride);
            children.clear();
            best.clear();
            ++depth;
            node = 0;
            swipe = 0;
            expandingNode = NONE;
            phase = Phase::Expand;
            if (layer.empty() || depth >= maxDepth) Finish(State::Missed);
            continue;
        }
        if (node == layer.size()) {
            EndLayer();
            continue;
        }
        if (expandingNode != node) {
            expanding = Rebuild(CellsOf(layer[node]));
            expandingNode = node;
            --budget;
            ++work;
            continue;
        }
        const size_t end = static_cast<size_t>(CellCount(expanding)) * 4;
        swipe = ForEachSpendingSwipeFrom(expanding, swipe, options.avoidPatrols, [&](const Swipe& played, const BoardModel& after) {
            --budget;
            ++work;
            Visit(played, after);
            return state != State::Running || budget == 0;
        });
        if (state == State::Running && swipe >= end) {
            ++node;
            swipe = 0;
        }
    }
    return state;
}

void PlanSearch::Visit(const Swipe& played, const BoardModel& after) {
    if (after.GetOutcome() == Outcome::Won) {
        result.swipes.assign(1, played);
        for (int32_t i = layer[node].step; i >= 0 && steps[static_cast<size_t>(i)].parent >= 0; i = steps[static_cast<size_t>(i)].parent)
            result.swipes.push_back(steps[static_cast<size_t>(i)].swipe);
        std::reverse(result.swipes.begin(), result.swipes.end());
        Finish(State::Won);
        return;
    }
    // With no move left nothing more wins from here.
    if (DeadEnd(after) || after.MovesLeft() == 0) return;
    if (options.dropHopeless && after.MovesLeft() < FewestSwipesToWin(after)) return;
    uint32_t entry = 0;
    if (!seen.Insert(Canonical(after, scratch.data(), stride), scratch.data(), &entry)) return;
    if (options.maxPositions > 0 && seen.Size() > options.maxPositions) {
        Finish(State::GaveUp);
        return;
    }
    const uint32_t index = static_cast<uint32_t>(children.size());
    const bool mayBeam = options.exactLayer != std::numeric_limits<size_t>::max();
    children.push_back({static_cast<int32_t>(node), played, mayBeam ? Promise(after) : 0,
                        options.exactPositions ? entry : nextCells.Add(scratch.data())});
    if (!mayBeam || options.beamWidth == 0) return;
    // The beam's candidates so far, the worst on top: a better child takes its place.
    const auto better = [this](uint32_t a, uint32_t b) { return Better(a, b); };
    if (best.size() < options.beamWidth) {
        best.push_back(index);
        std::push_heap(best.begin(), best.end(), better);
    } else if (better(index, best.front())) {
        std::pop_heap(best.begin(), best.end(), better);
        best.back() = index;
        std::push_heap(best.begin(), best.end(), better);
    }
}

bool PlanSearch::Better(uint32_t a, uint32_t b) const {
    const int pa = children[a].promise, pb = children[b].promise;
    return pa > pb || (pa == pb && a < b);
}

void PlanSearch::EndLayer() {
    beamed = children.size() > options.exactLayer;
    if (beamed) {
        whole = false;
        // The heap of the best, worst on top, sorted in place: the best first.
        std::sort_heap(best.begin(), best.end(), [this](uint32_t a, uint32_t b) { return Better(a, b); });
    }
    phase = Phase::Carry;
    carried = 0;
}

void PlanSearch::Finish(State end) {
    state = end;
    result.won = end == State::Won;
    result.whole = whole;
    result.positions = seen.Size();
    if (result.won) {
        // Played again from the start's cells alone, so that only the plan's own drives count.
        BoardModel replay(start.Shape(), start.Ambulance(), start.MovesLeft(), start.AreaIndex());
        replay.SetCells(start.CellData());
        for (const Swipe& s : result.swipes) replay.Play(s.at, s.direction);
        result.throughPatrol = replay.ThroughPatrol();
    }
}

bool PlanSearch::NoWayLeft() const {
    return state == State::Missed && result.whole && options.exactPositions && !options.avoidPatrols;
}

size_t PlanSearch::Bytes() const {
    return seen.Bytes() + steps.size() * sizeof(Step) + (layer.size() + next.size()) * sizeof(Node) +
           children.size() * sizeof(Child) + best.capacity() * sizeof(uint32_t) + layerCells.Bytes() + nextCells.Bytes() +
           scratch.capacity();
}

Plan FindPlan(const BoardModel& start, const SearchOptions& options) {
    PlanSearch search;
    search.Start(start, options);
    while (!search.Done()) search.Run(std::numeric_limits<size_t>::max());
    return search.Result();
}

}  // namespace GAME::Board
