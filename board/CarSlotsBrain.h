#pragma once
// CarSlotsBrain: one area of the board: its grid of slots, row by row.
#include <vector>

#include "board/CarSlot.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class ComponentRegistry;
}

namespace GAME::Scripts {

class CarSlotsBrain : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    // Row y, element x: the slot at column x, row y.
    std::vector<std::vector<Engine::Ref<CarSlot>>> carSlots;
    // Every slot of the area in authored order (the intro slide follows it).
    std::vector<Engine::Ref<CarSlot>> allSlots;
    int rowCount = 0;
    int columnCount = 0;
    // World distance between two rows; the ambulance's entry drive uses it.
    float spaceRow = 0.0f;
    float spaceColumn = 0.0f;

    // The slot at (x, y), or null outside the grid.
    CarSlot* SlotAt(Engine::Vec2i coords) const {
        if (coords.x < 0 || coords.y < 0 || coords.y >= rowCount || coords.x >= columnCount) return nullptr;
        if (static_cast<size_t>(coords.y) >= carSlots.size()) return nullptr;
        const auto& row = carSlots[static_cast<size_t>(coords.y)];
        return static_cast<size_t>(coords.x) < row.size() ? row[static_cast<size_t>(coords.x)].Get() : nullptr;
    }
};

}  // namespace GAME::Scripts
