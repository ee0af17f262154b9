#pragma once
// CarCallback: one resolved swipe: the swiped car's slot and its neighbour in the swipe's
// direction. The cars that take part share it until their action has completed.
#include <iterator>

#include "board/CarSlot.h"
#include "core/Enums.h"
#include "engine/core/EnumInfo.h"
#include "engine/scene/Ref.h"

namespace GAME::Scripts {

class CarCallback {
public:
    CarCallback(CarSlot* firstSlot, CarSlot* secondSlot) : firstSlot(firstSlot), secondSlot(secondSlot) {}

    Engine::Ref<CarSlot> firstSlot;
    Engine::Ref<CarSlot> secondSlot;

    ICar* FirstCar() const { return firstSlot ? firstSlot->myCar.Get() : nullptr; }
    ICar* SecondCar() const { return secondSlot ? secondSlot->myCar.Get() : nullptr; }

    // The neighbour is a car of the same colour and the same level.
    bool CanMerge() const {
        const ICar* first = FirstCar();
        const ICar* second = SecondCar();
        return first && second && first->carColor == second->carColor && first->carType == second->carType;
    }
    // The swiped car is of the top level: one more would run past the list of levels.
    bool IsLastLevel() const {
        const ICar* first = FirstCar();
        return first && static_cast<size_t>(first->carType) + 1 == std::size(Engine::EnumMembers<Enum_CarType>());
    }
    bool CanMove() const { return !SecondCar(); }
    // Any slot or car of the pair is in an action; a missing car counts as not busy.
    bool IsBusy() const {
        const ICar* first = FirstCar();
        const ICar* second = SecondCar();
        return (secondSlot && secondSlot->isBusy) || (second && second->isBusy) || (firstSlot && firstSlot->isBusy) ||
               (first && first->isBusy);
    }
};

}  // namespace GAME::Scripts
