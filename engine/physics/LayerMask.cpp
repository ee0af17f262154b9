/*
 * Turns layer names into bit masks, for code and for data files. Both ways treat a negative layer
 * number as an unknown name, but code gets a warning and a mask without it, while data reports an
 * error.
 */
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
        // Layer 3 sets the value 8, and a repeated name changes nothing.
        mask |= 1u << layer;
    }
    return mask;
}

LayerMaskBits DataCodec<LayerMaskBits>::Read(const DataReader& r) {
    r.ExpectArray();
    LayerMaskBits mask;
    for (size_t i = 0; i < r.Size(); ++i) {
        // Failing through the element's own reader ties the error to that entry of the list.
        const DataReader element = r.Element(i);
        const std::string name = element.As<std::string>();
        const int layer = Layers::NameToLayer(name);
        if (layer < 0) element.Fail("no layer is named \"" + name + "\"");
        mask.value |= 1u << layer;
    }
    return mask;
}

}  // namespace Engine
