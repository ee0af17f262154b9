#pragma once
// BumpTriggers: the trigger names of a bump by the swipe's direction: "HitTo" and the side it
// hits on the swiped car, "GetHitFrom" and the side it is hit on for the other car; any other
// direction gives the bare names.
#include <string>

#include "engine/core/Math.h"

namespace GAME::Scripts {

struct BumpTriggers {
    std::string hitTo;
    std::string getHitFrom;

    static BumpTriggers For(Engine::Vec2i direction) {
        if (direction == Engine::Vec2i(0, 1)) return {"HitToBack", "GetHitFromFront"};
        if (direction == Engine::Vec2i(0, -1)) return {"HitToFront", "GetHitFromBack"};
        if (direction == Engine::Vec2i(-1, 0)) return {"HitToLeft", "GetHitFromRight"};
        if (direction == Engine::Vec2i(1, 0)) return {"HitToRight", "GetHitFromLeft"};
        return {"HitTo", "GetHitFrom"};
    }
};

}  // namespace GAME::Scripts
