#pragma once
// LevelSenario: the running level's scenario, on the level's object. It holds the move counter
// and the flag that the level is decided; the board's areas and its filling join it with the
// board.
#include "core/Singleton.h"

namespace Quillmoor::Core::Board {

class LevelSenario : public Helpers::Singleton<LevelSenario> {
public:
    bool isLevelCompleted = false;

    // Moves left. Writing it also writes the counter label: "MOVES", a line break, the number.
    int CurrentMoveCount() const { return _currentMoveCount; }
    void SetCurrentMoveCount(int value);

    // The level fails when the ambulance is blocked and no move is left; decided only once.
    void CheckMoveCount();

    void Awake() override;

private:
    void FillPuzzle();

    int _currentMoveCount = 0;
};

}  // namespace Quillmoor::Core::Board
