#pragma once
// CarSlot: one parking slot of an area. At rest a car sits at its slot's position, as its child.
#include "board/ICar.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace GAME::Scripts {

class CarSlot : public Engine::Component {
public:
    // (column x, row y) in its area; row 0 is the front line.
    Engine::Vec2i myCoords{0, 0};
    Engine::Ref<ICar> myCar;
    // An action that involves the slot is running, or a tutorial has locked it; no other action
    // touches it.
    bool isBusy = false;
    // The busy flag is a tutorial's lock, not an action's: an unlock may clear it.
    bool tutorialLocked = false;
    // The slot may get a random car when the level is filled.
    bool canSpawnOnAwake = true;
    // The follow camera lets the ambulance go when it arrives here.
    bool cameraFreePoint = false;
    // A car may move into the slot while it is empty.
    bool canMoveCar = true;

    // An action takes the slot: busy until the action clears it, whatever a tutorial unlocks
    // meanwhile. A lock the slot had is the action's to end.
    void HoldForAction() {
        isBusy = true;
        tutorialLocked = false;
    }
};

}  // namespace GAME::Scripts
