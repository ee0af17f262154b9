#pragma once
// PatrolObstacle: a hazard that walks back and forth along a chain of slots. It turns back at
// the ends of the chain and before parked cars, and keeps re-aiming while a car is right in
// front of it. A busy car or the ambulance that touches it stops it for the rest of the level.
// It waits where it is while the game is paused.
#include <vector>

#include "board/CarSlot.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class ComponentRegistry;
}

namespace GAME::Scripts {

class PatrolObstacle : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    // The chain it walks, at least two slots.
    std::vector<Engine::Ref<CarSlot>> targetSlots;
    // World units per frame, whatever the frame's length.
    float speed = 0.03f;
    bool canMove = true;
    int currentIndex = 1;
    bool isIncrasing = true;
    Engine::Ref<CarSlot> currentTarget;

    void Awake() override { currentIndex = 1; }
    void Update() override;

private:
    void PickTarget();
};

}  // namespace GAME::Scripts
