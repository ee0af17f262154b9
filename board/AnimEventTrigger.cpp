#include "board/AnimEventTrigger.h"

#include "engine/core/Log.h"

namespace GAME::Scripts {

void AnimEventTrigger::OnMergePoint() {
    if (ICar* car = myCar.Get())
        car->OnMergeAnimPoint();
    else
        Engine::Log::Error("myCar is Null");
}

void AnimEventTrigger::OnNextCarPoint() {
    if (ICar* car = myCar.Get())
        car->OnSetNextCarPoint();
    else
        Engine::Log::Error("myCar is Null");
}

void AnimEventTrigger::OnMergeCompleted() {
    if (ICar* car = myCar.Get())
        car->CompleteMerge();
    else
        Engine::Log::Error("myCar is Null");
}

}  // namespace GAME::Scripts
