#pragma once
// AnimEventTrigger: on a car's body, it relays the merge clips' events to a car: the swiped
// car (which the merge points the neighbour's relay at) or the newly spawned car itself.
#include "board/ICar.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class ComponentRegistry;
}

namespace GAME::Scripts {

class AnimEventTrigger : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    Engine::Ref<ICar> myCar;

    void OnMergePoint();
    void OnNextCarPoint();
    void OnMergeCompleted();
};

}  // namespace GAME::Scripts
