#include "engine/physics/LayerMask.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Layers.h"

namespace Engine {

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    uint32_t mask = 0;
    for (std::string_view name : layerNames) {
        const int layer = Layers::NameToLayer(name);
        if (layer < 0) {
            Log::Warning("LayerMask: no layer is named \"" + std::string(name) + "\"");
            continue;
        }
        mask |= 1u << layer;
    }
    return mask;
}

}  // namespace Engine
