#include "board/ICar.h"

#include "board/CarSlot.h"

namespace GAME::Scripts {

void ICar::SetBumpBusy(CarSlot* bumped, bool busy) {
    ICar* other = bumped ? bumped->myCar.Get() : nullptr;
    if (bumped) bumped->isBusy = busy;
    if (other) other->isBusy = busy;
    if (CarSlot* slot = mySlot.Get()) slot->isBusy = busy;
    isBusy = busy;
    OnBumpHold(busy);
    if (other && other != this) other->OnBumpHold(busy);
}

}  // namespace GAME::Scripts
