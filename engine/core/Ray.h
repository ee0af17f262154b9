#pragma once
// Ray: a half line, from an origin along a unit direction.
#include "engine/core/Math.h"

namespace Engine {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace Engine
