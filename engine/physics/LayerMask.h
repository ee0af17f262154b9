#pragma once
// LayerMask: masks of layers by name, for ray casts. A name no layer has adds nothing and is
// reported as a warning, so a misspelt layer shows in the log instead of silently never hitting.
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "engine/assets/DataReader.h"

namespace Engine {

class LayerMask {
public:
    static constexpr uint32_t EVERYTHING = 0xFFFFFFFFu;
    static uint32_t GetMask(std::initializer_list<std::string_view> layerNames);
};

// A layer mask as a field of data: a list of layer names, ["Car", "Obstacle"]; an unknown name
// is an error that names the field.
struct LayerMaskBits {
    uint32_t value = 0;
};

template <>
struct DataCodec<LayerMaskBits> {
    static LayerMaskBits Read(const DataReader& r);
};

}  // namespace Engine
