#pragma once
// PathFollower: moves its object along a curve path at a steady speed, waiting while a car is
// within 2 units in front of it (unless told to bypass that). The ambulance drives off the board
// with it, and road cars cross the exit road with it.
#include "engine/path/CurvePath.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class ComponentRegistry;
}

namespace GAME::Scripts {

class PathFollower : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    static constexpr float LOOK_AHEAD = 2.0f;

    Engine::Ref<Engine::CurvePath> followedPath;
    Engine::EndOfPathInstruction endOfPathInstruction = Engine::EndOfPathInstruction::Loop;
    // World units per second along the path.
    float speed = 5.0f;
    float distanceTravelled = 0.0f;
    bool bypassRaycast = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnPathChanged();

    Engine::Ref<Engine::CurvePath> watched;
};

}  // namespace GAME::Scripts
