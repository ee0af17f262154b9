#include "board/LevelSenario.h"

#include <memory>
#include <string>

#include "core/GameBrain.h"
#include "core/LevelBrain.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "ui/UIBrain.h"

namespace GAME::Scripts {

using Quillmoor::Core::GameBrain;
using Quillmoor::Core::Level::LevelBrain;
using Quillmoor::Core::UI::UIBrain;

void LevelSenario::Awake() { FillPuzzle(); }

void LevelSenario::FillPuzzle() {
    const LevelBrain* levels = LevelBrain::Instance();
    if (!levels || !levels->currentLevel) return;
    SetCurrentMoveCount(levels->currentLevel->maxMoveCount);
}

void LevelSenario::SetCurrentMoveCount(int value) {
    _currentMoveCount = value;
    if (UIBrain* ui = UIBrain::Instance())
        if (Engine::Text* label = ui->moveCountText.Get()) label->SetText("MOVES\n" + std::to_string(value));
}

void LevelSenario::CheckMoveCount() {
    if (_currentMoveCount != 0 || isLevelCompleted) return;
    isLevelCompleted = true;
    GameBrain::Instance()->FailLevel();
}

void LevelSenario::CheckCarAction(ICar* targetCar, Engine::Vec2i direction) {
    if (isLevelCompleted || _currentMoveCount == 0) return;
    CarSlotsBrain* area = CurrentArea();
    CarSlot* slot = targetCar ? targetCar->mySlot.Get() : nullptr;
    if (!area || !slot) return;
    const Engine::Vec2i target = slot->myCoords + direction;
    CarSlot* second = area->SlotAt(target);
    if (!second) {
        Engine::Log::Warning("Target coords is not valid. (" + std::to_string(target.x) + ", " +
                             std::to_string(target.y) + ")");
        return;
    }
    auto callback = std::make_shared<CarCallback>(slot, second);
    ICar* first = callback->FirstCar();
    auto spend = [this] { SetCurrentMoveCount(_currentMoveCount - 1); };
    if (callback->CanMerge() && callback->IsLastLevel() && !callback->IsBusy()) {
        first->isBusy = slot->isBusy = second->isBusy = true;
        spend();
        first->DestroyCars(callback, direction);
    } else if (callback->CanMove() && !callback->IsBusy() && second->canMoveCar) {
        first->isBusy = slot->isBusy = second->isBusy = true;
        spend();
        first->StartMove(callback, direction);
    } else if (callback->CanMerge() && !callback->IsBusy()) {
        second->isBusy = first->isBusy = slot->isBusy = true;
        spend();
        first->StartMerge(callback, direction);
    } else if (callback->IsBusy()) {
        return;
    } else if (callback->CanMove()) {
        // An empty slot that takes no car: nothing to bump into, so nothing happens and nothing
        // is left busy.
        return;
    } else {
        first->StartHitOtherCar(callback, direction);
    }
}

}  // namespace GAME::Scripts
