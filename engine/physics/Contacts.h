#pragma once
// Contacts: where two solid shapes touch or are about to, for the bodies' collision response.
// Boxes meet by their corners (each box's corners against the other box), which is what a
// tumbling box landing on the ground needs; edge against edge is not looked for.
#include <vector>

#include "engine/physics/Shapes.h"

namespace Engine {

struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};  // pushes the first shape away from the second
    float separation = 0.0f;        // negative when they interpenetrate
};

// Appends the points where `a` and `b` are closer than `margin`.
void FindContacts(const WorldShape& a, const WorldShape& b, float margin, std::vector<ContactPoint>& out);

}  // namespace Engine
