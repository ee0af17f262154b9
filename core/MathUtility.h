#pragma once
#include <cstdint>
#include <glm/glm.hpp>

namespace Quillmoor::Scripts::Utilities {

struct MathUtility {
    // +1 or -1 with equal chance.
    static int32_t NegativeOrPositive();
    // Euler angles in degrees from [0, 360) to the signed range: a component above 180 loses 360;
    // 180 itself and negative components stay as they are.
    static glm::vec3 CalculateEulerAngel(glm::vec3 angles);

    template <typename T>
    static T BoolReturn(bool condition, T first, T second) {
        return condition ? first : second;
    }
};

}  // namespace Quillmoor::Scripts::Utilities
