#pragma once
// Random picks, all drawn from the engine's one shared generator.
#include "engine/core/EnumInfo.h"
#include "engine/core/Random.h"

#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace Quillmoor::Scripts::Utilities {

struct RandomUtility {
    // Every value GetRandomUniqueInt has handed out in this run; never cleared, never stored.
    static std::vector<int32_t> usedInts;

    // A value from 0 to 9,999,999 not handed out before in this run.
    static int32_t GetRandomUniqueInt();

    // A random member of T, from its EnumInfo list.
    template <typename T>
    static T RandomEnumValue() {
        const auto& members = Engine::EnumMembers<T>();
        const int count = static_cast<int>(std::size(members));
        return members[Engine::Random::Range(0, count)].value;
    }

    template <typename T>
    static T RandomItem(const std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("Cannot select a random item from an empty list");
        return list[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(list.size())))];
    }

    static bool RandomBool();
};

}  // namespace Quillmoor::Scripts::Utilities
