#pragma once
// GameEvents: the puzzle's event bus. The cars and the ambulance announce the stages of their
// actions here; the swipe input, the follow camera, the ambulance and the tutorials listen. The
// events live as long as the program and are shared by every level; only their listeners
// change. A raise works on the listeners as they were when it began (see Engine::Event).
#include "engine/core/Event.h"

namespace GAME::Scripts {

struct GameEvents {
    static inline Engine::Event<> OnCarMoveStart;
    static inline Engine::Event<> OnCarMergeStart;
    static inline Engine::Event<> OnCarMoveEnd;
    static inline Engine::Event<> OnCarMergeEnd;
    static inline Engine::Event<> OnCarHitStart;
    static inline Engine::Event<> OnCarHitEnd;
    static inline Engine::Event<> OnEmergencyReachedEndpoint;
    static inline Engine::Event<> OnEmergencyReachedStartpoint;
    static inline Engine::Event<> OnEmergencyCompletePath;
    static inline Engine::Event<> OnEmergencyStartPath;
    static inline Engine::Event<> OnPrepareSecondPart;
    static inline Engine::Event<> OnStartSecondPart;
    static inline Engine::Event<> OnCarHitObstacle;
};

}  // namespace GAME::Scripts
