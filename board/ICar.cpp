#include "board/ICar.h"

#include "board/CarSlot.h"

namespace GAME::Scripts {

namespace {

template <class T>
void SetHeld(T& thing, bool busy) {
    if (busy)
        thing.HoldForAction();
    else
        thing.isBusy = false;
}

}  // namespace

void ICar::SetBumpBusy(CarSlot* bumped, bool busy) {
    ICar* other = bumped ? bumped->myCar.Get() : nullptr;
    if (bumped) {
        SetHeld(*bumped, busy);
        if (other) SetHeld(*other, busy);
    }
    if (CarSlot* slot = mySlot.Get()) SetHeld(*slot, busy);
    SetHeld(*this, busy);
    OnBumpHold(busy);
    if (other && other != this) other->OnBumpHold(busy);
}

}  // namespace GAME::Scripts
