#include "engine/core/Handle.h"

#include <vector>

namespace Engine {
namespace {

struct Table {
    std::vector<HandleSlot> slots = std::vector<HandleSlot>(1);  // slot 0 stays empty: the null handle
    std::vector<uint32_t> freeSlots;
    uint32_t live = 0;
};

// Never destroyed: things freed during the program's exit still retire their handles, and the
// inline Resolve keeps reading the slots.
Table& Shared() {
    static Table& table = *new Table;
    return table;
}

}  // namespace

Handle HandleTable::Acquire(Referable* target) {
    Table& table = Shared();
    uint32_t index;
    if (!table.freeSlots.empty()) {
        index = table.freeSlots.back();
        table.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(table.slots.size());
        table.slots.emplace_back();
    }
    table.slots[index].target = target;
    ++table.live;
    slots = table.slots.data();
    slotCount = static_cast<uint32_t>(table.slots.size());
    return {index, table.slots[index].generation};
}

void HandleTable::Retire(Handle handle) {
    Table& table = Shared();
    if (handle.index == 0 || handle.index >= table.slots.size()) return;
    HandleSlot& slot = table.slots[handle.index];
    if (slot.generation != handle.generation || slot.target == nullptr) return;
    slot.target = nullptr;
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    table.freeSlots.push_back(handle.index);
    --table.live;
}

uint32_t HandleTable::LiveCount() { return Shared().live; }

}  // namespace Engine
