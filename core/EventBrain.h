#pragma once
// EventBrain: the game's parameterless multicast callback types. Subscribers are called in the
// order they subscribed.
#include "core/Singleton.h"
#include "engine/core/Event.h"

namespace Quillmoor::Core {

class EventBrain : public Helpers::Singleton<EventBrain> {
public:
    using StateHandler = Engine::Event<>;
    using LevelHandler = Engine::Event<>;
    using UIHandler = Engine::Event<>;
    using CustomHandler = Engine::Event<>;
};

}  // namespace Quillmoor::Core
