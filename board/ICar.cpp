/*
 * Registers the car fields that data may set; the busy and tutorial flags are left out and start
 * false.
 */
#include "board/ICar.h"

#include "board/CarSlot.h"
#include "engine/assets/ComponentRegistry.h"

namespace GAME::Scripts {

void ICar::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<ICar>("ICar")
        .Field("carColor", &ICar::carColor)
        .Field("carType", &ICar::carType)
        .Field("mySlot", &ICar::mySlot)
        .Field("carBody", &ICar::carBody);
}

}  // namespace GAME::Scripts
