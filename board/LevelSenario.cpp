#include "board/LevelSenario.h"

#include <string>

#include "core/GameBrain.h"
#include "core/LevelBrain.h"
#include "engine/ui/Text.h"
#include "ui/UIBrain.h"

namespace Quillmoor::Core::Board {

void LevelSenario::Awake() { FillPuzzle(); }

void LevelSenario::FillPuzzle() {
    const Level::LevelBrain* levels = Level::LevelBrain::Instance();
    if (!levels || !levels->currentLevel) return;
    SetCurrentMoveCount(levels->currentLevel->maxMoveCount);
}

void LevelSenario::SetCurrentMoveCount(int value) {
    _currentMoveCount = value;
    if (UI::UIBrain* ui = UI::UIBrain::Instance())
        if (Engine::Text* label = ui->moveCountText.Get()) label->SetText("MOVES\n" + std::to_string(value));
}

void LevelSenario::CheckMoveCount() {
    if (_currentMoveCount != 0 || isLevelCompleted) return;
    isLevelCompleted = true;
    GameBrain::Instance()->FailLevel();
}

}  // namespace Quillmoor::Core::Board
