/*
 * Draws unique integers and coin flips from the shared generator.
 */
#include "core/RandomUtility.h"

#include <algorithm>

namespace Quillmoor::Scripts::Utilities {

std::vector<int32_t> RandomUtility::usedInts;

int32_t RandomUtility::GetRandomUniqueInt() {
    int32_t value;
    do value = Engine::Random::Range(0, 10'000'000);
    while (std::find(usedInts.begin(), usedInts.end(), value) != usedInts.end());
    // Recorded before it is returned, so that later draws skip it.
    usedInts.push_back(value);
    return value;
}

bool RandomUtility::RandomBool() { return Engine::Random::Range(0, 2) == 0; }

}  // namespace Quillmoor::Scripts::Utilities
