/*
 * Registers the slot fields that data may set; the busy flag and the tutorial's lock are not among
 * them and start out false.
 */
#include "board/CarSlot.h"

#include "engine/assets/ComponentRegistry.h"

namespace GAME::Scripts {

void CarSlot::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<CarSlot>("CarSlot")
        .Field("myCoords", &CarSlot::myCoords)
        .Field("myCar", &CarSlot::myCar)
        .Field("canSpawnOnAwake", &CarSlot::canSpawnOnAwake)
        .Field("cameraFreePoint", &CarSlot::cameraFreePoint)
        .Field("canMoveCar", &CarSlot::canMoveCar);
}

}  // namespace GAME::Scripts
