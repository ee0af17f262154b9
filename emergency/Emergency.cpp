#include "emergency/Emergency.h"

#include "board/CarSlot.h"
#include "board/GameEvents.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tweens.h"

namespace GAME::Scripts {

void Emergency::StartMove(std::shared_ptr<CarCallback> callback, Engine::Vec2i) {
    lastSlot = mySlot;
    targetSlot = callback->secondSlot;
    GameEvents::OnCarMoveStart.Raise();
    const Engine::Vec3 end = callback->secondSlot->GetObject().GetTransform().Position();
    Engine::Tweens::Move(&GetObject(), end, 0.25f).SetEase(Engine::Ease::InQuad).OnComplete([this] { CompleteMove(); });
}

void Emergency::CompleteMove() {
    CarSlot* to = targetSlot.Get();
    CarSlot* from = lastSlot.Get();
    if (!to) return;
    GetObject().GetTransform().SetParent(&to->GetObject().GetTransform(), true);
    if (from) {
        from->myCar.Reset();
        from->isBusy = false;
    }
    to->myCar = Engine::Ref<ICar>(this);
    to->isBusy = false;
    mySlot = targetSlot;
    isBusy = false;
    GameEvents::OnCarMoveEnd.Raise();
}

// Nothing to animate yet: the bump ends as it starts, with nothing left busy.
void Emergency::StartHitOtherCar(std::shared_ptr<CarCallback>, Engine::Vec2i) {}

}  // namespace GAME::Scripts
