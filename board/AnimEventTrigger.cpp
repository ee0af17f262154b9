/*
 * Hands each of three animation events to the car in myCar as a single call; the reference is
 * resolved afresh at every event, and when it gives null the event is dropped with a logged error.
 */
#include "board/AnimEventTrigger.h"

#include "engine/assets/ComponentRegistry.h"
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

// The strings are separate from the C++ names: renaming a member leaves its registered name as it
// was, and data that uses the name depends on the string.
void AnimEventTrigger::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<AnimEventTrigger>("AnimEventTrigger")
        .Field("myCar", &AnimEventTrigger::myCar)
        .Method("OnMergePoint", &AnimEventTrigger::OnMergePoint)
        .Method("OnNextCarPoint", &AnimEventTrigger::OnNextCarPoint)
        .Method("OnMergeCompleted", &AnimEventTrigger::OnMergeCompleted);
}

}  // namespace GAME::Scripts
