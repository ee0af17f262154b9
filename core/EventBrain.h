#pragma once
// EventBrain: the game's parameterless multicast callback types. Subscribers are called in the
// order they subscribed.
#include "core/Singleton.h"
#include "engine/core/Event.h"

namespace Engine {
class ComponentRegistry;
}

namespace Quillmoor::Core {

class EventBrain : public Helpers::Singleton<EventBrain> {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    using StateHandler = Engine::Event<>;
    using LevelHandler = Engine::Event<>;
    using UIHandler = Engine::Event<>;
    using CustomHandler = Engine::Event<>;
};

}  // namespace Quillmoor::Core
