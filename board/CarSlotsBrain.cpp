/*
 * Registers the grid for loading from data; SlotAt tests coordinates against the counts and the
 * stored rows alike, so a count larger than the grid gives null.
 */
#include "board/CarSlotsBrain.h"

#include "engine/assets/ComponentRegistry.h"

namespace GAME::Scripts {

void CarSlotsBrain::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<CarSlotsBrain>("CarSlotsBrain")
        .Field("carSlots", &CarSlotsBrain::carSlots)
        .Field("allSlots", &CarSlotsBrain::allSlots)
        .Field("rowCount", &CarSlotsBrain::rowCount)
        .Field("columnCount", &CarSlotsBrain::columnCount)
        .Field("spaceRow", &CarSlotsBrain::spaceRow)
        .Field("spaceColumn", &CarSlotsBrain::spaceColumn);
}

}  // namespace GAME::Scripts
