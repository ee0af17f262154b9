#pragma once
// Handle: a generation-checked identity for things in the scene (objects and components).
// A Handle names a slot of one process-wide table and the generation the slot had when the
// thing was made; once the thing is destroyed the slot's generation moves on and every Handle
// (and so every Ref) that names it reads as dead. Index 0 is never used, so a default Handle is
// null.
#include <cstdint>

namespace Engine {

class Referable;

struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool IsNull() const { return index == 0; }
    friend bool operator==(Handle a, Handle b) { return a.index == b.index && a.generation == b.generation; }
    friend bool operator!=(Handle a, Handle b) { return !(a == b); }
};

// One slot of the table: what it holds now and its generation.
struct HandleSlot {
    Referable* target = nullptr;
    uint32_t generation = 1;
};

class HandleTable {
public:
    static Handle Acquire(Referable* target);
    // Ends the handle's life: the slot's generation moves on and the slot is reused later.
    // Retiring a handle that is already dead does nothing.
    static void Retire(Handle handle);
    // Inline: every use of a Ref comes through here.
    static Referable* Resolve(Handle handle) {
        if (handle.index == 0 || handle.index >= slotCount) return nullptr;
        const HandleSlot& slot = slots[handle.index];
        return slot.generation == handle.generation ? slot.target : nullptr;
    }
    static bool IsAlive(Handle handle) { return Resolve(handle) != nullptr; }
    static uint32_t LiveCount();

private:
    // The table's slots as Acquire last left them (it moves them when it grows); plain values,
    // so they read as empty before the table is first used.
    static inline const HandleSlot* slots = nullptr;
    static inline uint32_t slotCount = 0;
};

// Base of everything a Ref can point at. Not copyable: its identity is its slot.
class Referable {
public:
    Referable(const Referable&) = delete;
    Referable& operator=(const Referable&) = delete;

    Handle GetHandle() const { return handle; }
    // False from the moment the thing is marked for destruction.
    bool IsAlive() const { return HandleTable::Resolve(handle) == this; }

protected:
    Referable() : handle(HandleTable::Acquire(this)) {}
    ~Referable() { HandleTable::Retire(handle); }
    void RetireHandle() { HandleTable::Retire(handle); }

private:
    Handle handle;
};

}  // namespace Engine
