/*
 * Maps layer numbers to names through one table shared by the whole program. The table is built on
 * first use, so Define works even during static initialisation.
 */
#include "engine/scene/Layers.h"

#include <array>

namespace Engine {
namespace {

std::array<std::string, Layers::COUNT>& Names() {
    static std::array<std::string, Layers::COUNT> names = [] {
        std::array<std::string, Layers::COUNT> initial;
        initial[0] = "Default";
        return initial;
    }();
    return names;
}

}  // namespace

void Layers::Define(int index, std::string name) {
    if (index > 0 && index < COUNT) Names()[static_cast<size_t>(index)] = std::move(name);
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name must not match them. Of two layers with
    // the same name, the lower index wins.
    for (int i = 0; i < COUNT; ++i)
        if (!name.empty() && Names()[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int index) {
    return index >= 0 && index < COUNT ? Names()[static_cast<size_t>(index)] : std::string();
}

}  // namespace Engine
