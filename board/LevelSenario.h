#pragma once
// LevelSenario: the running level's scenario, on the level's object. It holds the areas, the
// move counter, the flag that the level is decided and the running ambulance, and it resolves
// every swipe into one action (CheckCarAction).
#include "board/CarCallback.h"
#include "board/CarSlotsBrain.h"
#include "board/ICar.h"
#include "core/Singleton.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace GAME::Scripts {

class LevelSenario : public Quillmoor::Helpers::Singleton<LevelSenario> {
public:
    Engine::Ref<CarSlotsBrain> firstArea;
    // Entered by the ambulance after the first; its cars are authored, never random.
    Engine::Ref<CarSlotsBrain> secondArea;
    bool isSecondArea = false;
    bool isLevelCompleted = false;
    // The running level's ambulance, while the follow camera should follow it.
    static inline Engine::Ref<ICar> Emergency;

    CarSlotsBrain* CurrentArea() const { return isSecondArea ? secondArea.Get() : firstArea.Get(); }
    bool IsLevelHaveSecondPart() const { return static_cast<bool>(secondArea); }

    // Moves left. Writing it also writes the counter label: "MOVES", a line break, the number.
    int CurrentMoveCount() const { return _currentMoveCount; }
    void SetCurrentMoveCount(int value);

    // Turns a swipe of a car into one action: destroy, move, merge, nothing (busy) or a bump.
    void CheckCarAction(ICar* targetCar, Engine::Vec2i direction);
    // The level fails when the ambulance is blocked and no move is left; decided only once.
    void CheckMoveCount();

    void Awake() override;

private:
    void FillPuzzle();

    int _currentMoveCount = 0;
};

}  // namespace GAME::Scripts
