#pragma once
// CarBoneRotator: tilts a bone of the car model with the car's motion: forward and back about
// its x axis, sideways about its z axis; at rest it settles back upright.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class ComponentRegistry;
}

namespace GAME::Scripts {

class CarBoneRotator : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    Engine::Ref<Engine::Object> targetBone;
    Engine::Vec3 lastPosition{0.0f};

    // Once per frame, whatever the frame's length.
    void Update() override;
};

}  // namespace GAME::Scripts
