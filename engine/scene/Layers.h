#pragma once
// Layers: the 32 object layers by name, for ray casts and contacts by layer mask. Layer 0 is
// "Default"; the game names the others it uses at start-up.
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

class Layers {
public:
    static constexpr int COUNT = 32;
    static void Define(int index, std::string name);
    // -1 when no layer has this name.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int index);
    static uint32_t Mask(std::string_view name) {
        const int index = NameToLayer(name);
        return index < 0 ? 0u : 1u << index;
    }
};

}  // namespace Engine
