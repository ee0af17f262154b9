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
    if (bumped) {
        SetHeld(*bumped, busy);
        if (ICar* other = bumped->myCar.Get()) SetHeld(*other, busy);
    }
    if (CarSlot* slot = mySlot.Get()) SetHeld(*slot, busy);
    SetHeld(*this, busy);
}

}  // namespace GAME::Scripts
