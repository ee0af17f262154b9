#pragma once
// CarSlot: one parking slot of an area. At rest a car sits at its slot's position, as its child.
#include "board/ICar.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class ComponentRegistry;
}

namespace GAME::Scripts {

class CarSlot : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    // (column x, row y) in its area; row 0 is the front line.
    Engine::Vec2i myCoords{0, 0};
    // The car standing here, and the two flags below, show the board model (LiveBoard writes
    // them; everything else reads them).
    Engine::Ref<ICar> myCar;
    // An action that involves the slot is running, or a tutorial has locked it; no other action
    // touches it.
    bool isBusy = false;
    // The busy flag is a tutorial's lock, not an action's.
    bool tutorialLocked = false;
    // The slot may get a random car when the level is filled.
    bool canSpawnOnAwake = true;
    // The follow camera lets the ambulance go when it arrives here.
    bool cameraFreePoint = false;
    // A car may move into the slot while it is empty.
    bool canMoveCar = true;
};

}  // namespace GAME::Scripts
