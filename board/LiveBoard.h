#pragma once
// LiveBoard: the board model of the level in play, and the one writer of its faces. The slots
// (CarSlot) and cars (ICar) show what the model holds: a slot's car and busy flag, a car's slot
// and busy flag, the level's decided flag and the area in play on LevelSenario. The cars and
// the ambulance call in at the fixed points of their animations; each call applies the rule to
// the model, shows the result on the faces and raises the puzzle event that belongs to it, so
// every listener sees the board as it now stands.
//
//   swipe -> Swipe (the outcome, its holds, the move spent) -> the car's animation -> EndMove,
//   MergePoint, VanishHalf, EndBump ... -> OnCarMoveEnd / OnCarMergeEnd -> the ambulance asks
//   for its way (AskWay) and drives it step by step (StartStep, EndStep, ReachFrontLine).
//
// A slot of an area not in play (the first, once the ambulance has crossed over) is not in the
// model: an action of it still ending there frees its faces and raises its event as before.
#include <optional>
#include <vector>

#include "board/BoardModel.h"
#include "board/CarCallback.h"
#include "board/CarSlot.h"
#include "board/CarSlotsBrain.h"
#include "board/ICar.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace GAME::Scripts {

struct BoardAreaPlan;
class LevelSenario;

class LiveBoard {
public:
    explicit LiveBoard(LevelSenario& senario) : senario(senario) {}
    LiveBoard(const LiveBoard&) = delete;
    LiveBoard& operator=(const LiveBoard&) = delete;

    // Models the senario's areas as their slots stand: the slots' flags, the patrols of their
    // plans (when given), the cars in them, the area in play. Holds none, the level undecided,
    // the moves kept, the ambulance where it stands (or placed later). The fill calls it once
    // the board is built; a board put together by hand calls it when its cars stand.
    void LayOut(const std::vector<BoardAreaPlan>* plans = nullptr);
    bool LaidOut() const;

    const Board::BoardModel& Model() const { return model; }
    const Board::BoardShape& Shape() const { return shape; }
    // The coordinates of a slot of the area in play, or none.
    std::optional<Board::Coords> InPlay(const CarSlot* slot) const;
    static Board::Coords ToCoords(Engine::Vec2i c) { return {c.x, c.y}; }
    static Engine::Vec2i ToVec(Board::Coords c) { return {c.x, c.y}; }
    static Board::Cell CellOf(const ICar& car);

    // --- The fill ---
    // The car stands in the slot (both links) and in the model.
    void Place(CarSlot& slot, ICar& car);
    void SetMoves(int moves) { model.SetMoves(moves); }
    void StartSlide(CarSlot& slot);
    void EndSlide(const Engine::Ref<CarSlot>& slot);

    // --- Swipes and the cars' animation points ---
    // The outcome of a swipe of the car; a spent move and the action's holds are shown.
    Board::SwipeResult Swipe(ICar& car, Engine::Vec2i direction);
    void StartMerge(const CarCallback& action);
    // The new car takes the other slot; OnCarMergeEnd.
    void MergePoint(const CarCallback& action, ICar& newCar);
    void CompleteMerge(const CarCallback& action);
    // A merge's new car: held from its spawn, before it joins the board at the merge point.
    static void ShowJoiningHeld(ICar& newCar);
    // One car of a vanishing pair is gone from `slot`; OnCarMergeEnd once both are.
    void VanishHalf(const Engine::Ref<CarSlot>& slot, const Engine::Ref<CarSlot>& partner);
    // The car stands in `to`; OnCarMoveEnd.
    void EndMove(CarSlot& from, CarSlot& to, ICar& car);
    // A bump's four holds; both cars are told (ICar::OnBumpHold).
    void StartBump(CarSlot& from, CarSlot* to);
    void EndBump(CarSlot& from, CarSlot* to);
    // No move left and undecided: lost now (true); the caller fails the level.
    bool DecideIfOutOfMoves();
    // A search proved that no swipes left win the board: lost now (false when it was decided).
    bool DecideNoWayLeft();
    // A cone cart threw the car in motion: it is let go and the level is lost (false when the
    // level was already decided: nothing changes).
    bool ThrowCar(ICar& car);

    // --- The tutorials ---
    void Lock(CarSlot& slot);
    void Unlock(CarSlot& slot);
    bool Locked(const CarSlot& slot) const;
    bool CarLocked(const CarSlot& slot) const;

    // --- The ambulance ---
    void StartEntry();
    // True when a search waits for the entry's end.
    bool EndEntry();
    Board::SearchResult AskWay();
    bool HasWayFrom(const CarSlot& slot) const;
    // The step's holds; the slots of the step, in the order start, corner, target.
    void StartStep(const Board::Way& way);
    // The ambulance stands in the target (links moved; its transform is the caller's).
    Board::StepEnd EndStep();
    Board::FrontLine ReachFrontLine();
    // The ambulance stands in the arrival slot; true when a search waits for it.
    bool EndCrossing();
    void Crash();
    // The area in play (the model's), and its slot at these coordinates.
    CarSlotsBrain* AreaInPlay() const;
    CarSlot* SlotAt(Board::Coords c) const;

private:
    // Writes the slot's face and its car's from the model.
    void Show(Board::Coords c) const;
    void ShowAmbulance() const;
    void ShowOutcome() const;
    ICar* AmbulanceCar() const;

    LevelSenario& senario;
    Board::BoardShape shape;
    Board::BoardModel model;
    // The areas the model was laid out from.
    Engine::Ref<CarSlotsBrain> modelledFirst;
    Engine::Ref<CarSlotsBrain> modelledSecond;
    Engine::Ref<ICar> ambulance;
};

}  // namespace GAME::Scripts
