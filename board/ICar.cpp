#include "board/ICar.h"

#include "board/CarSlot.h"

namespace GAME::Scripts {

void ICar::SetBumpBusy(CarSlot* bumped, bool busy) {
    if (bumped) {
        bumped->isBusy = busy;
        if (ICar* other = bumped->myCar.Get()) other->isBusy = busy;
    }
    if (CarSlot* slot = mySlot.Get()) slot->isBusy = busy;
    isBusy = busy;
}

}  // namespace GAME::Scripts
