/*
 * Carries out the board's rules on two parallel arrays: cells says what stands in a slot, holds
 * says what is busy there. Swipe judges a swipe, spends the move and takes the first holds; the
 * matching end calls (EndMove, MergePoint with CompleteMerge, or VanishHalf for both cars) then
 * change the cells and let go. The ambulance follows with AskWay, StartStep and EndStep in turn
 * until no way is found, and ReachFrontLine when a step ends in row 0. Play and Settle run that
 * same sequence at once, with no animation in between.
 */
#include "board/BoardModel.h"

namespace GAME::Board {

namespace {

constexpr uint8_t Nibble(Hold hold) { return static_cast<uint8_t>(hold); }
// Puts the same hold on a slot and its car in one byte: Hold::Drive is 3, so the result is 0x33.
constexpr uint8_t Both(Hold hold) { return static_cast<uint8_t>(Nibble(hold) | Nibble(hold) << 4); }

SwipeResult Refuse(SwipeResult result, Refusal why) {
    result.outcome = SwipeOutcome::Refused;
    result.refusal = why;
    return result;
}

}  // namespace

// The shape is kept by pointer and must outlive the model and its copies, while the cells are
// copied. The ambulance's position is recorded without writing AMBULANCE into its cell; Place does
// both.
BoardModel::BoardModel(const BoardShape& shape, Coords ambulance, int moves, int areaInPlay)
    : shape(&shape), cells(shape.areas[static_cast<size_t>(areaInPlay)].cells), ambulance(ambulance),
      movesLeft(moves), area(static_cast<int8_t>(areaInPlay)) {}

// Lists the slots in driving order: start, corner if there is one, target. The local step hides
// the member, hence this->step.
BoardModel::StepSlots BoardModel::Step() const {
    StepSlots step;
    if (ambulanceState != AmbulanceState::Stepping) return step;
    step.slots[static_cast<size_t>(step.count++)] = ambulance;
    if (this->step.Sideways()) step.slots[static_cast<size_t>(step.count++)] = this->step.corner;
    step.slots[static_cast<size_t>(step.count++)] = this->step.target;
    return step;
}

bool BoardModel::Settled() const {
    if (ambulanceState != AmbulanceState::Waiting || searchPending) return false;
    const size_t slots = static_cast<size_t>(Area().columns * Area().rows);
    for (size_t i = 0; i < slots; ++i)
        if (holds[i] != 0) return false;
    return true;
}

void BoardModel::SetSlotHold(Coords c, Hold hold) {
    uint8_t& h = holds[Slot(c)];
    h = static_cast<uint8_t>((h & 0xF0) | Nibble(hold));
}

void BoardModel::SetCarHold(Coords c, Hold hold) {
    uint8_t& h = holds[Slot(c)];
    h = static_cast<uint8_t>((h & 0x0F) | Nibble(hold) << 4);
}

// A missing car counts as not held.
bool BoardModel::AnyHeld(Coords a, Coords b) const {
    auto held = [this](Coords c) {
        return SlotHold(c) != Hold::None || (At(c) != EMPTY && CarHold(c) != Hold::None);
    };
    return held(a) || held(b);
}

// Replaces the cells and leaves the holds alone. If the new cells contain no ambulance, its old
// position stays. With 3 columns, index 7 is column 1, row 2.
void BoardModel::SetCells(const Cell* from) {
    const int count = Area().columns * Area().rows;
    for (int i = 0; i < count; ++i) {
        cells[static_cast<size_t>(i)] = from[i];
        if (from[i] == AMBULANCE) ambulance = {i % Area().columns, i / Area().columns};
    }
}

void BoardModel::Place(Coords c, Cell cell) {
    cells[Slot(c)] = cell;
    if (cell == AMBULANCE) ambulance = c;
}

// --- Swipes and their releases ------------------------------------------------------------------

SwipeResult BoardModel::Swipe(Coords from, Coords direction) {
    SwipeResult result;
    result.from = from;
    result.to = from + direction;
    // These checks run from the level down to the slots, and the first that applies is the one
    // reported. Contains must come before At: in a three-column area (-1, 1) would index slot 2,
    // the end of row 0.
    if (Decided()) return Refuse(result, Refusal::Decided);
    if (movesLeft == 0) return Refuse(result, Refusal::NoMoves);
    if (!Contains(from) || At(from) == EMPTY) return Refuse(result, Refusal::NoCar);
    const Coords to = result.to;
    if (!Contains(to)) return Refuse(result, Refusal::OffBoard);
    const Cell first = At(from);
    const Cell second = At(to);
    // The ambulance is the only car of its kind: it never merges or vanishes.
    const bool equal = IsCar(first) && first == second;
    const bool held = AnyHeld(from, to);
    // Takes the swiped car and both slots. The car standing in the target slot gets no hold here;
    // for a merge, StartMerge adds it.
    auto start = [&](SwipeOutcome outcome, Hold hold) {
        holds[Slot(from)] = Both(hold);
        SetSlotHold(to, hold);
        --movesLeft;
        result.outcome = outcome;
        return result;
    };
    // Must be tested before the merge below, which does not look at the level and relies on
    // top-level pairs having been taken here.
    if (equal && CellLevel(first) == LEVEL_COUNT && !held) return start(SwipeOutcome::Vanish, Hold::Vanishing);
    if (second == EMPTY && !held && !Area().Has(to, NO_ENTRY)) return start(SwipeOutcome::Move, Hold::Action);
    if (equal && !held) return start(SwipeOutcome::Merge, Hold::Action);
    if (held) return Refuse(result, Refusal::Held);
    // An empty slot barred to cars: nothing to bump into.
    if (second == EMPTY) return Refuse(result, Refusal::Barred);
    // Also reached when the ambulance meets a car, since equal needs a real car. Nothing is held
    // until StartBump.
    result.outcome = SwipeOutcome::Bump;
    return result;
}

void BoardModel::StartMerge(Coords from, Coords to) {
    holds[Slot(from)] = Both(Hold::Action);
    holds[Slot(to)] = Both(Hold::Action);
}

void BoardModel::MergePoint(Coords from, Coords to) {
    const Cell first = At(from);
    // The level test keeps the code within its colour: colour 0 level 4 is cell 4, and one more
    // would read as colour 1 level 1.
    if (IsCar(first) && CellLevel(first) < LEVEL_COUNT) cells[Slot(to)] = CarCell(CellColour(first), CellLevel(first) + 1);
    SetCarHold(to, Hold::Action);
    cells[Slot(from)] = EMPTY;
    holds[Slot(from)] = 0;
}

void BoardModel::CompleteMerge(Coords to) { holds[Slot(to)] = 0; }

// Called once per car. The first call finds the partner still vanishing and returns false, the
// second returns true. A partner outside the area counts as gone.
bool BoardModel::VanishHalf(Coords slot, Coords partner) {
    cells[Slot(slot)] = EMPTY;
    holds[Slot(slot)] = 0;
    // The partner's slot may already be another action's; only its own vanishing keeps the pair on.
    return !Contains(partner) || SlotHold(partner) != Hold::Vanishing;
}

void BoardModel::EndMove(Coords from, Coords to) {
    const Cell car = At(from);
    cells[Slot(to)] = car;
    cells[Slot(from)] = EMPTY;
    holds[Slot(from)] = 0;
    holds[Slot(to)] = 0;
    if (car == AMBULANCE) ambulance = to;
}

void BoardModel::StartBump(Coords from, Coords to) {
    holds[Slot(from)] = Both(Hold::Action);
    holds[Slot(to)] = Both(Hold::Action);
}

void BoardModel::EndBump(Coords from, Coords to) {
    holds[Slot(from)] = 0;
    holds[Slot(to)] = 0;
}

void BoardModel::StartSlide(Coords c) { holds[Slot(c)] = Both(Hold::Action); }

void BoardModel::EndSlide(Coords c) { holds[Slot(c)] = 0; }

void BoardModel::Lock(Coords c, bool slot, bool car) {
    if (slot && SlotHold(c) == Hold::None) SetSlotHold(c, Hold::Lock);
    if (car && At(c) != EMPTY && CarHold(c) == Hold::None) SetCarHold(c, Hold::Lock);
}

void BoardModel::Unlock(Coords c) {
    if (SlotHold(c) == Hold::Lock) SetSlotHold(c, Hold::None);
    if (At(c) != EMPTY && CarHold(c) == Hold::Lock) SetCarHold(c, Hold::None);
}

void BoardModel::ThrowCar(Coords c) {
    // Frees the car's half of the byte; a hold on the slot itself stays.
    if (Contains(c)) SetCarHold(c, Hold::None);
    Decide(Outcome::Lost);
}

bool BoardModel::Decide(Outcome decided) {
    if (Decided() || decided == Outcome::Undecided) return false;
    outcome = decided;
    return true;
}

// With a move left this returns false without touching the outcome.
bool BoardModel::DecideIfOutOfMoves() { return movesLeft == 0 && Decide(Outcome::Lost); }

// --- The ambulance ------------------------------------------------------------------------------

void BoardModel::StartEntry() {
    ambulanceState = AmbulanceState::Entering;
    holds[Slot(ambulance)] = Both(Hold::Drive);
}

bool BoardModel::EndEntry() {
    holds[Slot(ambulance)] = 0;
    ambulanceState = AmbulanceState::Waiting;
    // The request is reported but not cleared; AskWay clears it once it really searches.
    return searchPending;
}

bool BoardModel::IsFree(Coords c) const { return Contains(c) && At(c) == EMPTY && SlotHold(c) == Hold::None; }

// Ahead means y - 1, so from (2, 3) straight on is (2, 2), and left is corner (1, 3) with target
// (1, 2). From row 0 each target falls outside the area, so no way is found.
Way BoardModel::FindWay(Coords at) const {
    Way way;
    const Coords ahead{at.x, at.y - 1};
    const Coords left{at.x - 1, at.y}, right{at.x + 1, at.y};
    if (IsFree(ahead)) {
        way.kind = Way::Kind::Straight;
        way.target = ahead;
    } else if (IsFree(left) && IsFree({left.x, left.y - 1})) {
        way.kind = Way::Kind::Left;
        way.corner = left;
        way.target = {left.x, left.y - 1};
    } else if (IsFree(right) && IsFree({right.x, right.y - 1})) {
        way.kind = Way::Kind::Right;
        way.corner = right;
        way.target = {right.x, right.y - 1};
    }
    return way;
}

SearchResult BoardModel::AskWay() {
    SearchResult result;
    // Nothing is marked pending here, as a search asked for during a step is covered by the one at
    // its end.
    if (ambulanceState == AmbulanceState::Stepping || Decided()) return result;
    // A drive must not start on top of the entry, the crossing, a player's move of it or a bump.
    if (ambulanceState != AmbulanceState::Waiting || CarHold(ambulance) == Hold::Action) {
        searchPending = true;
        result.search = Search::Deferred;
        return result;
    }
    searchPending = false;
    result.way = FindWay(ambulance);
    result.search = result.way ? Search::Found : Search::Blocked;
    return result;
}

void BoardModel::StartStep(const Way& way) {
    const BoardArea& a = Area();
    // The step takes its start slot from a lock the tutorial may have put on it.
    holds[Slot(ambulance)] = Both(Hold::Drive);
    if (way.Sideways()) SetSlotHold(way.corner, Hold::Drive);
    // Corner and target are empty, so their slot half is enough to keep cars out.
    SetSlotHold(way.target, Hold::Drive);
    if (a.Has(ambulance, PATROL) || (way.Sideways() && a.Has(way.corner, PATROL)) || a.Has(way.target, PATROL))
        throughPatrol = true;
    step = way;
    ambulanceState = AmbulanceState::Stepping;
}

StepEnd BoardModel::EndStep() {
    StepEnd end;
    end.at = step.target;
    // The start slot is released and emptied through the old position, so ambulance may change
    // only after both, and step is reset once its last slot has been read.
    holds[Slot(ambulance)] = 0;
    if (step.Sideways()) SetSlotHold(step.corner, Hold::None);
    SetSlotHold(step.target, Hold::None);
    cells[Slot(step.target)] = AMBULANCE;
    cells[Slot(ambulance)] = EMPTY;
    ambulance = step.target;
    step = {};
    ambulanceState = AmbulanceState::Waiting;
    end.cameraFree = Area().Has(end.at, CAMERA_FREE);
    end.frontLine = end.at.y == 0;
    return end;
}

FrontLine BoardModel::ReachFrontLine() {
    SetCarHold(ambulance, Hold::Drive);
    if (Decided()) return FrontLine::Decided;
    if (area > 0) {
        Decide(Outcome::Won);
        ambulanceState = AmbulanceState::Through;
        return FrontLine::WonInSecond;
    }
    if (!shape->HasSecondArea()) {
        Decide(Outcome::Won);
        ambulanceState = AmbulanceState::Through;
        return FrontLine::Won;
    }
    // The second area comes into play as it was laid out; the first is left for good.
    const BoardArea& next = shape->areas[1];
    const Coords arrival{ambulance.x, next.rows - 1};
    // From here Slot() counts with the second area's columns, so the cells and holds must be
    // replaced together with the index.
    area = 1;
    cells = next.cells;
    holds = {};
    ambulanceState = AmbulanceState::Crossing;
    // The second area may have fewer columns than the first, leaving no slot at this x.
    if (!next.Contains(arrival)) return FrontLine::NoArrival;
    ambulance = arrival;
    // Held until it arrives: no car of the second area may move in meanwhile.
    holds[Slot(arrival)] = Both(Hold::Drive);
    return FrontLine::Crossing;
}

bool BoardModel::EndCrossing() {
    // The ambulance enters the cells only now, replacing whatever the layout had in the arrival
    // slot.
    cells[Slot(ambulance)] = AMBULANCE;
    holds[Slot(ambulance)] = 0;
    ambulanceState = AmbulanceState::Waiting;
    return searchPending;
}

// --- At once ------------------------------------------------------------------------------------

SwipeOutcome BoardModel::Play(Coords from, Coords direction) {
    const SwipeResult result = Swipe(from, direction);
    switch (result.outcome) {
        case SwipeOutcome::Move: EndMove(result.from, result.to); break;
        case SwipeOutcome::Merge:
            StartMerge(result.from, result.to);
            MergePoint(result.from, result.to);
            CompleteMerge(result.to);
            break;
        case SwipeOutcome::Vanish:
            VanishHalf(result.from, result.to);
            VanishHalf(result.to, result.from);
            break;
        // A bump or refusal took no holds and changed no cell, so the ambulance need not look
        // again.
        default: return result.outcome;
    }
    Settle();
    return result.outcome;
}

// Ends because each step brings the ambulance one row closer to row 0: from row 3 it takes at most
// three.
void BoardModel::Settle() {
    for (;;) {
        const SearchResult search = AskWay();
        // Loss is tested only after a blocked search, so a last move that opens the way can still
        // win.
        if (search.search == Search::Blocked) DecideIfOutOfMoves();
        if (search.search != Search::Found) return;
        StartStep(search.way);
        if (!EndStep().frontLine) continue;
        // Over in the second area it waits for the next change.
        if (ReachFrontLine() == FrontLine::Crossing) EndCrossing();
        return;
    }
}

}  // namespace GAME::Board
