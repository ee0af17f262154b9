#pragma once
// LevelSenario: the running level's scenario, on the level's object. It holds the areas, the
// board model of the level in play (LiveBoard: the move counter, the holds, the outcome) and the
// running ambulance, and it resolves every swipe into one action (CheckCarAction).
// When it wakes it fills the puzzle: the move counter, the ambulance in its start slot, random
// cars in the slots the level allows (checked first: a level or board that breaks the fill's
// conditions throws a DataError naming the file and the field, and nothing is spawned), then
// the intro slide of some back-row cars. A BoardLayout on the same object is built first.
#include <vector>

#include "board/CarCallback.h"
#include "board/CarSlotsBrain.h"
#include "board/ICar.h"
#include "board/LiveBoard.h"
#include "core/Singleton.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/path/CurvePath.h"
#include "engine/scene/Ref.h"

namespace Engine {
class ComponentRegistry;
}

namespace GAME::Scripts {

class LevelSenario : public Quillmoor::Helpers::Singleton<LevelSenario> {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    Engine::Ref<CarSlotsBrain> firstArea;
    // Entered by the ambulance after the first; its cars are authored, never random.
    Engine::Ref<CarSlotsBrain> secondArea;
    // The board model's, shown: the ambulance has crossed into the second area.
    bool isSecondArea = false;
    // The ambulance's ways off the board, one per column of the last area's front line.
    std::vector<Engine::Ref<Engine::CurvePath>> ambulancePaths;
    // The board model's, shown: the level is decided.
    bool isLevelCompleted = false;
    // The running level's ambulance, while the follow camera should follow it.
    static inline Engine::Ref<ICar> Emergency;
    // Raised by the fill right after the ambulance is spawned (Emergency is set, its slot not yet
    // linked). The follow camera frames it here: offset (0, -3, -2) added, its start position
    // taken, back to its default offset over 0.5 s, then following.
    static inline Engine::Event<> OnEmergencySpawned;

    CarSlotsBrain* CurrentArea() const { return isSecondArea ? secondArea.Get() : firstArea.Get(); }
    bool IsLevelHaveSecondPart() const { return static_cast<bool>(secondArea); }

    // Moves left. Writing it also writes the counter label: "MOVES", a line break, the number.
    int CurrentMoveCount() const { return board.Model().MovesLeft(); }
    void SetCurrentMoveCount(int value);

    LiveBoard& Live() { return board; }
    const LiveBoard& Live() const { return board; }

    // Turns a swipe of a car into one action: destroy, move, merge, nothing (busy) or a bump.
    void CheckCarAction(ICar* targetCar, Engine::Vec2i direction);
    // The level fails when the ambulance is blocked and no move is left; decided only once.
    void CheckMoveCount();

    void Awake() override;

private:
    void FillPuzzle();
    // The areas from the BoardLayout beside it, built first; false when its build failed before.
    bool TakeLayoutAreas();

    // The counter label shows the model's moves left.
    void ShowMoveCount();

    LiveBoard board{*this};
};

}  // namespace GAME::Scripts
