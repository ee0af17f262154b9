/*
 * Keeps a grid model and the scene's slots and cars in step. LayOut builds the model from the
 * slots and has to run first, because until then InPlay yields no coordinates and the calls do
 * nothing or only touch the links and faces. After that a call turns slot pointers into
 * coordinates, changes the model and copies its holds back with Show. The links between slots and
 * cars are moved before Show, since Show finds a car only through its slot. Events come last, when
 * links and faces already agree.
 */
#include "board/LiveBoard.h"

#include "board/BoardAreaPlan.h"
#include "board/GameEvents.h"
#include "board/LevelSenario.h"

namespace GAME::Scripts {

using Board::Coords;
using Board::Hold;

namespace {

// The shape of one area as its slots stand, and the cars in them.
Board::BoardArea ReadArea(const CarSlotsBrain& brain, const BoardAreaPlan* plan) {
    Board::BoardArea area;
    // A size the model cannot hold returns the area as constructed, before any cell is indexed.
    // LaidOut tests the first area's column count for this case.
    if (!Board::BoardArea::Fits(brain.columnCount, brain.rowCount)) return area;
    area.columns = brain.columnCount;
    area.rows = brain.rowCount;
    for (int y = 0; y < area.rows; ++y)
        for (int x = 0; x < area.columns; ++x) {
            const CarSlot* slot = brain.SlotAt({x, y});
            if (!slot) continue;
            const size_t i = static_cast<size_t>(area.Index({x, y}));
            if (!slot->canSpawnOnAwake) area.flags[i] |= Board::NO_SPAWN;
            if (!slot->canMoveCar) area.flags[i] |= Board::NO_ENTRY;
            if (slot->cameraFreePoint) area.flags[i] |= Board::CAMERA_FREE;
            if (const ICar* car = slot->myCar.Get()) area.cells[i] = LiveBoard::CellOf(*car);
        }
    // Patrols come from the plan, as the slots carry no flag for them. Chain coordinates outside
    // the area are skipped because Index is only meaningful inside it.
    if (plan)
        for (const PatrolChain& chain : plan->patrols)
            for (const Engine::Vec2i& c : chain.slots)
                if (area.Contains({c.x, c.y})) area.flags[static_cast<size_t>(area.Index({c.x, c.y}))] |= Board::PATROL;
    return area;
}

// A face shows a hold as busy, and a tutorial's lock as its own.
template <class Face>
void ShowHold(Face& face, Hold hold) {
    // Every hold but None reads as busy, so Hold::Action gives busy without the lock, while
    // Hold::Lock sets both flags.
    face.isBusy = hold != Hold::None;
    face.tutorialLocked = hold == Hold::Lock;
}

}  // namespace

// The model numbers colours from 0 and levels from 1, as the game's enumerations do.
static_assert(static_cast<int>(Enum_CarColor::Yellow) + 1 == Board::COLOUR_COUNT);
// CellOf casts both enumerations straight to numbers, so a shift at either end has to stop the
// build instead of yielding wrong cells.
static_assert(static_cast<int>(Enum_CarType::Level1) == 1 && static_cast<int>(Enum_CarType::Level4) == Board::LEVEL_COUNT);

Board::Cell LiveBoard::CellOf(const ICar& car) {
    // Tested before the cast below, because the ambulance has a cell of its own and its colour
    // plays no part.
    if (car.carType == Enum_CarType::Emergency) return Board::AMBULANCE;
    return Board::CarCell(static_cast<int>(car.carColor), static_cast<int>(car.carType));
}

// --- The model and its faces ---------------------------------------------------------------------

void LiveBoard::LayOut(const std::vector<BoardAreaPlan>* plans) {
    const CarSlotsBrain* first = senario.firstArea.Get();
    const CarSlotsBrain* second = senario.secondArea.Get();
    // Plans are matched to areas by position: 0 is the first area, 1 the second. With no list, or
    // a shorter one, that area simply gets no patrol flags.
    auto planOf = [plans](size_t i) -> const BoardAreaPlan* {
        return plans && i < plans->size() ? &(*plans)[i] : nullptr;
    };
    shape = {};
    if (first) shape.areas[0] = ReadArea(*first, planOf(0));
    if (second) shape.areas[1] = ReadArea(*second, planOf(1));
    shape.areaCount = second ? 2 : 1;
    // A board set up by hand may start in its second area.
    const int areaInPlay = senario.isSecondArea && second ? 1 : 0;
    // The whole model is replaced, which drops holds and outcome. The moves are read from the old
    // model before the assignment, so a count set earlier survives. The ambulance's place is left
    // empty here and found by the scan below.
    model = Board::BoardModel(shape, {}, model.MovesLeft(), areaInPlay);
    modelledFirst = senario.firstArea;
    modelledSecond = senario.secondArea;
    ambulance.Reset();
    // The ambulance where it stands, and what already stands busy (on a board set up by hand)
    // held, as a lock.
    if (const CarSlotsBrain* inPlay = AreaInPlay())
        for (int y = 0; y < model.Area().rows; ++y)
            for (int x = 0; x < model.Area().columns; ++x) {
                const CarSlot* slot = inPlay->SlotAt({x, y});
                ICar* car = slot ? slot->myCar.Get() : nullptr;
                if (car && car->carType == Enum_CarType::Emergency) {
                    ambulance = car;
                    model.Place({x, y}, Board::AMBULANCE);
                }
                // Slot and car are passed separately because either can be busy without the other;
                // an empty slot gives false for the car.
                if (slot && (slot->isBusy || (car && car->isBusy))) model.Lock({x, y}, slot->isBusy, car && car->isBusy);
            }
    // Also corrects the flag read above: isSecondArea set on a board without a second area
    // modelled area 0, so it is cleared here.
    ShowOutcome();
}

bool LiveBoard::LaidOut() const {
    // Replacing either area on the scenario makes this false until LayOut runs again, so stale
    // coordinates are never used. Two missing second areas compare equal, which is right for a
    // level with one area.
    return modelledFirst && modelledFirst == senario.firstArea && modelledSecond == senario.secondArea &&
           shape.areas[0].columns > 0;
}

CarSlotsBrain* LiveBoard::AreaInPlay() const {
    return model.AreaIndex() > 0 ? senario.secondArea.Get() : senario.firstArea.Get();
}

std::optional<Coords> LiveBoard::InPlay(const CarSlot* slot) const {
    if (!slot || !LaidOut()) return std::nullopt;
    const CarSlotsBrain* area = AreaInPlay();
    // Coordinates repeat between the areas: {2, 0} can exist in both. Comparing the slot itself
    // keeps a slot of the area left behind from being taken for its namesake in play.
    if (!area || area->SlotAt(slot->myCoords) != slot) return std::nullopt;
    const Coords c = ToCoords(slot->myCoords);
    if (!model.Contains(c)) return std::nullopt;
    return c;
}

CarSlot* LiveBoard::SlotAt(Coords c) const {
    const CarSlotsBrain* area = AreaInPlay();
    return area ? area->SlotAt(ToVec(c)) : nullptr;
}

void LiveBoard::Show(Coords c) const {
    CarSlot* slot = SlotAt(c);
    if (!slot || !model.Contains(c)) return;
    ShowHold(*slot, model.SlotHold(c));
    if (ICar* car = slot->myCar.Get()) ShowHold(*car, model.CarHold(c));
}

ICar* LiveBoard::AmbulanceCar() const { return ambulance.Get(); }

// Goes through the kept reference and not through a slot, because during a crossing the model
// already places the ambulance in the arrival slot while that slot does not link to it until
// EndCrossing.
void LiveBoard::ShowAmbulance() const {
    ICar* car = AmbulanceCar();
    if (car && model.Contains(model.Ambulance())) ShowHold(*car, model.CarHold(model.Ambulance()));
}

void LiveBoard::ShowOutcome() const {
    senario.isLevelCompleted = model.Decided();
    senario.isSecondArea = model.AreaIndex() > 0;
}

// --- The fill ------------------------------------------------------------------------------------

void LiveBoard::Place(CarSlot& slot, ICar& car) {
    slot.myCar = &car;
    car.mySlot = &slot;
    if (car.carType == Enum_CarType::Emergency) ambulance = &car;
    // A slot outside the area in play gets the two links only; the model is left alone.
    if (const auto c = InPlay(&slot)) model.Place(*c, CellOf(car));
}

void LiveBoard::StartSlide(CarSlot& slot) {
    if (const auto c = InPlay(&slot)) {
        model.StartSlide(*c);
        Show(*c);
    }
}

void LiveBoard::EndSlide(const Engine::Ref<CarSlot>& slot) {
    if (const auto c = InPlay(slot.Get())) {
        model.EndSlide(*c);
        Show(*c);
    }
}

// --- Swipes --------------------------------------------------------------------------------------

Board::SwipeResult LiveBoard::Swipe(ICar& car, Engine::Vec2i direction) {
    Board::SwipeResult result;
    result.refusal = Board::Refusal::NoCar;
    const auto from = InPlay(car.mySlot.Get());
    if (!from) return result;
    result = model.Swipe(*from, ToCoords(direction));
    // Only a swipe that spends a move leaves new holds to show. The links stay as they are until
    // the animation reaches EndMove, MergePoint or VanishHalf.
    if (result.SpendsMove()) {
        Show(result.from);
        Show(result.to);
    }
    return result;
}

void LiveBoard::StartMerge(const CarCallback& action) {
    const auto from = InPlay(action.firstSlot.Get());
    const auto to = InPlay(action.secondSlot.Get());
    if (!from || !to) return;
    model.StartMerge(*from, *to);
    Show(*from);
    Show(*to);
}

// The new car is in no slot yet, so Show could not reach it and its face is written directly.
void LiveBoard::ShowJoiningHeld(ICar& newCar) { ShowHold(newCar, Hold::Action); }

void LiveBoard::MergePoint(const CarCallback& action, ICar& newCar) {
    CarSlot* firstSlot = action.firstSlot.Get();
    CarSlot* secondSlot = action.secondSlot.Get();
    const auto from = InPlay(firstSlot);
    const auto to = InPlay(secondSlot);
    newCar.mySlot = secondSlot;
    firstSlot->myCar.Reset();
    secondSlot->myCar = &newCar;
    if (from && to) {
        model.MergePoint(*from, *to);
        Show(*from);
        Show(*to);
    } else {
        // Only the emptied slot is freed. The target slot and the new car wait for CompleteMerge,
        // so the event below is raised before the merge is fully over.
        ShowHold(*firstSlot, Hold::None);
    }
    GameEvents::OnCarMergeEnd.Raise();
}

void LiveBoard::CompleteMerge(const CarCallback& action) {
    CarSlot* secondSlot = action.secondSlot.Get();
    if (const auto to = InPlay(secondSlot)) {
        model.CompleteMerge(*to);
        Show(*to);
    } else if (secondSlot) {
        ShowHold(*secondSlot, Hold::None);
        if (ICar* car = secondSlot->myCar.Get()) ShowHold(*car, Hold::None);
    }
}

void LiveBoard::VanishHalf(const Engine::Ref<CarSlot>& slot, const Engine::Ref<CarSlot>& partner) {
    CarSlot* gone = slot.Get();
    if (!gone) return;
    const auto c = InPlay(gone);
    const auto other = InPlay(partner.Get());
    gone->myCar.Reset();
    bool over = true;
    if (c) {
        // {-1, -1} stands for a partner that is not in play.
        over = model.VanishHalf(*c, other ? *other : Coords{-1, -1});
        Show(*c);
    } else {
        ShowHold(*gone, Hold::None);
        // Off the board in play the pair ends with its second car, as its own animation counts.
        const CarSlot* rest = partner.Get();
        // When the first car goes, its own slot is freed but the partner's is still busy, so no
        // event follows. When the second goes, the first slot is already free and the event is
        // raised, once for the pair.
        over = !rest || !rest->isBusy;
    }
    if (over) GameEvents::OnCarMergeEnd.Raise();
}

void LiveBoard::EndMove(CarSlot& from, CarSlot& to, ICar& car) {
    const auto a = InPlay(&from);
    const auto b = InPlay(&to);
    from.myCar.Reset();
    to.myCar = &car;
    car.mySlot = &to;
    // Both ends must be in play for the model to take the move. Otherwise the faces are freed by
    // hand, or slots and car would stay busy for good.
    if (a && b) {
        model.EndMove(*a, *b);
        Show(*a);
        Show(*b);
    } else {
        ShowHold(from, Hold::None);
        ShowHold(to, Hold::None);
        ShowHold(car, Hold::None);
    }
    GameEvents::OnCarMoveEnd.Raise();
}

void LiveBoard::StartBump(CarSlot& from, CarSlot* to) {
    ICar* mine = from.myCar.Get();
    ICar* other = to ? to->myCar.Get() : nullptr;
    const auto a = InPlay(&from);
    const auto b = InPlay(to);
    // Covers a bump with no target slot too, as InPlay gives nothing for null; no hold is set and
    // no car is told.
    if (!a || !b) return;
    model.StartBump(*a, *b);
    Show(*a);
    Show(*b);
    if (mine) mine->OnBumpHold(true);
    if (other && other != mine) other->OnBumpHold(true);
}

void LiveBoard::EndBump(CarSlot& from, CarSlot* to) {
    ICar* mine = from.myCar.Get();
    ICar* other = to ? to->myCar.Get() : nullptr;
    const auto a = InPlay(&from);
    const auto b = InPlay(to);
    // Unlike StartBump this does not return early: if the area in play changed during the bump,
    // the faces still have to be freed and the cars still told.
    if (a && b) {
        model.EndBump(*a, *b);
        Show(*a);
        Show(*b);
    } else {
        ShowHold(from, Hold::None);
        if (mine) ShowHold(*mine, Hold::None);
        if (to) ShowHold(*to, Hold::None);
        if (other) ShowHold(*other, Hold::None);
    }
    if (mine) mine->OnBumpHold(false);
    // The comparison keeps a car from being told twice when both slots lead to it.
    if (other && other != mine) other->OnBumpHold(false);
}

bool LiveBoard::DecideIfOutOfMoves() {
    if (!model.DecideIfOutOfMoves()) return false;
    ShowOutcome();
    return true;
}

bool LiveBoard::DecideNoWayLeft() {
    if (!model.Decide(Board::Outcome::Lost)) return false;
    ShowOutcome();
    return true;
}

bool LiveBoard::ThrowCar(ICar& car) {
    if (model.Decided()) return false;
    // A car in motion still links to the slot it started from, since EndMove changes mySlot only
    // at the end.
    const auto c = InPlay(car.mySlot.Get());
    model.ThrowCar(c ? *c : Coords{-1, -1});
    // The car is let go even where the model does not hold it.
    ShowHold(car, Hold::None);
    ShowOutcome();
    return true;
}

// --- The tutorials -----------------------------------------------------------------------------

void LiveBoard::Lock(CarSlot& slot) {
    // The lock goes into the model because flags written on the slot alone would be overwritten by
    // the next Show.
    if (const auto c = InPlay(&slot)) {
        model.Lock(*c);
        Show(*c);
    }
}

void LiveBoard::Unlock(CarSlot& slot) {
    if (const auto c = InPlay(&slot)) {
        model.Unlock(*c);
        Show(*c);
    }
}

bool LiveBoard::Locked(const CarSlot& slot) const {
    const auto c = InPlay(&slot);
    // Asks the model for the kind of hold, as isBusy is also true during an ordinary action.
    return c && model.SlotHold(*c) == Hold::Lock;
}

bool LiveBoard::CarLocked(const CarSlot& slot) const {
    const auto c = InPlay(&slot);
    return c && model.At(*c) != Board::EMPTY && model.CarHold(*c) == Hold::Lock;
}

// --- The ambulance -----------------------------------------------------------------------------

void LiveBoard::StartEntry() {
    if (!LaidOut()) return;
    model.StartEntry();
    Show(model.Ambulance());
}

bool LiveBoard::EndEntry() {
    if (!LaidOut()) return false;
    const bool pending = model.EndEntry();
    Show(model.Ambulance());
    return pending;
}

Board::SearchResult LiveBoard::AskWay() {
    if (!LaidOut()) return {};
    return model.AskWay();
}

bool LiveBoard::HasWayFrom(const CarSlot& slot) const {
    const auto c = InPlay(&slot);
    return c && model.HasWayFrom(*c);
}

void LiveBoard::StartStep(const Board::Way& way) {
    model.StartStep(way);
    // Read after StartStep, which decides the slots of this step.
    const auto step = model.Step();
    for (int i = 0; i < step.count; ++i) Show(step.slots[static_cast<size_t>(i)]);
}

Board::StepEnd LiveBoard::EndStep() {
    // The step's slots and the start position are copied first, because the model's EndStep moves
    // the ambulance on.
    const auto step = model.Step();
    const Coords from = model.Ambulance();
    const Board::StepEnd end = model.EndStep();
    CarSlot* left = SlotAt(from);
    CarSlot* reached = SlotAt(end.at);
    ICar* car = AmbulanceCar();
    if (reached && car) {
        reached->myCar = car;
        // The old slot is cleared only if it still links to the ambulance, so another car there
        // keeps its link.
        if (left && left->myCar.Get() == car) left->myCar.Reset();
        car->mySlot = reached;
    }
    for (int i = 0; i < step.count; ++i) Show(step.slots[static_cast<size_t>(i)]);
    return end;
}

Board::FrontLine LiveBoard::ReachFrontLine() {
    const Board::FrontLine front = model.ReachFrontLine();
    ShowOutcome();
    ShowAmbulance();
    // On a crossing the model's position is already the arrival slot, so this shows that slot as
    // held before the ambulance gets there.
    if (front == Board::FrontLine::Crossing) Show(model.Ambulance());
    return front;
}

bool LiveBoard::EndCrossing() {
    CarSlot* arrived = SlotAt(model.Ambulance());
    ICar* car = AmbulanceCar();
    // The slot left behind is taken from the car's own link, because SlotAt now looks in the
    // second area. Without an arrival slot the links stay unchanged.
    if (arrived && car) {
        // It leaves the first area's front line for good: that slot no longer holds it.
        if (CarSlot* left = car->mySlot.Get(); left && left->myCar.Get() == car) left->myCar.Reset();
        car->mySlot = arrived;
        arrived->myCar = car;
    }
    const bool pending = model.EndCrossing();
    Show(model.Ambulance());
    return pending;
}

void LiveBoard::Crash() { model.Crash(); }

}  // namespace GAME::Scripts
