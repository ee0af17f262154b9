#pragma once
// LayerMask: masks of layers by name, for ray casts. A name no layer has adds nothing and is
// reported as a warning, so a misspelt layer shows in the log instead of silently never hitting.
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace Engine {

class LayerMask {
public:
    static constexpr uint32_t EVERYTHING = 0xFFFFFFFFu;
    static uint32_t GetMask(std::initializer_list<std::string_view> layerNames);
};

}  // namespace Engine
