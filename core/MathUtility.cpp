/*
 * Small helpers for random signs and for signed angles.
 */
#include "core/MathUtility.h"

#include "engine/core/Random.h"

namespace Quillmoor::Scripts::Utilities {
namespace {

// For example, 270 becomes -90, while 180 stays 180.
float SignedAngle(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

}  // namespace

int32_t MathUtility::NegativeOrPositive() { return Engine::Random::Range(0, 2) == 0 ? 1 : -1; }

glm::vec3 MathUtility::CalculateEulerAngel(glm::vec3 angles) {
    return {SignedAngle(angles.x), SignedAngle(angles.y), SignedAngle(angles.z)};
}

}  // namespace Quillmoor::Scripts::Utilities
