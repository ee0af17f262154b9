#include "engine/core/Handle.h"

#include <vector>

namespace Engine {
namespace {

struct Slot {
    Referable* target = nullptr;
    uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays empty: the null handle
    std::vector<uint32_t> freeSlots;
    uint32_t live = 0;
};

Table& Shared() {
    static Table table;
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
    return {index, table.slots[index].generation};
}

void HandleTable::Retire(Handle handle) {
    Table& table = Shared();
    if (handle.index == 0 || handle.index >= table.slots.size()) return;
    Slot& slot = table.slots[handle.index];
    if (slot.generation != handle.generation || slot.target == nullptr) return;
    slot.target = nullptr;
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    table.freeSlots.push_back(handle.index);
    --table.live;
}

Referable* HandleTable::Resolve(Handle handle) {
    const Table& table = Shared();
    if (handle.index == 0 || handle.index >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[handle.index];
    return slot.generation == handle.generation ? slot.target : nullptr;
}

uint32_t HandleTable::LiveCount() { return Shared().live; }

}  // namespace Engine
