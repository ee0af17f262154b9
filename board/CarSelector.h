#pragma once
// CarSelector: the player's finger on the board. While the game is in play, a press on a car
// selects it; a drag of more than 20 pixels in one of the four screen directions sends exactly
// one action for that press. Selection stops when the ambulance has arrived or a car has hit
// an obstacle, and comes back when the second part of a level starts.
#include <cstdint>

#include "board/ICar.h"
#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class ComponentRegistry;
}

namespace GAME::Scripts {

class CarSelector : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    static constexpr float DRAG_THRESHOLD = 20.0f;

    // The layers of the cars' colliders (names in data, e.g. ["Car"]).
    Engine::LayerMaskBits carLayer;
    bool canSelectCar = false;
    Engine::Ref<ICar> targetCar;
    Engine::Ref<Engine::Camera> mainCamera;
    // Where the drag is measured from: a pointer position in pixels.
    Engine::Vec3 hitMousePoint{0.0f};
    bool isActionExecuted = false;
    // The last drag senses; kept between presses.
    bool isLeft = false;
    bool isBack = false;

    void GameAwake();
    void GameUpdate();
    void DisableSelector() { canSelectCar = false; }
    void EnableSelector() { canSelectCar = true; }

    void Awake() override;
    void OnDestroy() override;

private:
    void DetectMoveMouse();
};

}  // namespace GAME::Scripts
