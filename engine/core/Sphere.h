#pragma once
// Sphere: a centre and a radius, for contacts and for the reach of mesh edits.
#include "engine/core/Bounds.h"
#include "engine/core/Math.h"

namespace Engine {

struct Sphere {
    Vec3 center{0.0f};
    float radius = 0.5f;

    Bounds Aabb() const { return {center - Vec3(radius), center + Vec3(radius)}; }
};

}  // namespace Engine
