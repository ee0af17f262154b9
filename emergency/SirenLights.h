#pragma once
// SirenLights: the two lamps of the ambulance's light bar. While the ambulance drives (any time
// it is busy: the entry, a path step, a move of the player, the way off the board) the lamps
// flash in turn, each lit for half of `flashPeriod`; while it waits in a slot both glow dim.
#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class ComponentRegistry;
}

namespace GAME::Scripts {

class Emergency;

class SirenLights : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    Engine::Ref<Emergency> ambulance;
    Engine::Ref<Engine::MeshRenderer> leftLamp;
    Engine::Ref<Engine::MeshRenderer> rightLamp;
    Engine::Vec4 leftColor{1.0f, 0.12f, 0.1f, 1.0f};
    Engine::Vec4 rightColor{0.15f, 0.4f, 1.0f, 1.0f};
    // How bright a lamp that is not lit stays, as a share of its colour.
    float dimLevel = 0.3f;
    // Seconds of game time for one flash of both lamps.
    float flashPeriod = 0.4f;

    // Whether the lamps flash now.
    bool IsFlashing() const { return flashing; }

    void Start() override;
    void LateUpdate() override;

private:
    void Show(bool leftLit, bool rightLit);

    bool flashing = false;
    float phase = 0.0f;
};

}  // namespace GAME::Scripts
