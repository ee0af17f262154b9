#pragma once
// CarCallback: one resolved swipe: the swiped car's slot and its neighbour in the swipe's
// direction. The cars that take part share it until their action has completed. What the swipe
// comes to (move, merge, vanish, bump) is the board model's to say.
#include "board/CarSlot.h"
#include "engine/scene/Ref.h"

namespace GAME::Scripts {

class CarCallback {
public:
    CarCallback(CarSlot* firstSlot, CarSlot* secondSlot) : firstSlot(firstSlot), secondSlot(secondSlot) {}

    Engine::Ref<CarSlot> firstSlot;
    Engine::Ref<CarSlot> secondSlot;

    ICar* FirstCar() const { return firstSlot ? firstSlot->myCar.Get() : nullptr; }
    ICar* SecondCar() const { return secondSlot ? secondSlot->myCar.Get() : nullptr; }
};

}  // namespace GAME::Scripts
