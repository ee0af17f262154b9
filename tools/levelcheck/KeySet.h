#pragma once
// KeySet: the search's set of position keys. One flat table probed slot after slot and doubled
// at half full: a search inserts hundreds of thousands of keys, and a set of one allocation per
// key spent most of the search's time in the allocator and in cache misses.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace LevelCheck {

class KeySet {
public:
    // True when the key was not in the set yet.
    bool Insert(uint64_t key) {
        // 0 marks an empty slot, so the key 0 is kept aside.
        if (key == 0) {
            const bool added = !hasZero;
            hasZero = true;
            count += added ? 1 : 0;
            return added;
        }
        if (2 * (count + 1) > slots.size()) Grow();
        for (size_t i = Home(key);; i = (i + 1) & (slots.size() - 1)) {
            if (slots[i] == key) return false;
            if (slots[i] == 0) {
                slots[i] = key;
                ++count;
                return true;
            }
        }
    }
    size_t Size() const { return count; }

private:
    // The key's first slot: the top bits of the key times an odd constant, which depend on all
    // of its bits (the low bits of a position key alone are poorly spread).
    size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift); }

    void Grow() {
        std::vector<uint64_t> old;
        old.swap(slots);
        slots.assign(old.empty() ? 1024 : old.size() * 2, 0);
        shift = 64;
        for (size_t size = slots.size(); size > 1; size >>= 1) --shift;
        for (uint64_t key : old) {
            if (key == 0) continue;
            size_t i = Home(key);
            while (slots[i] != 0) i = (i + 1) & (slots.size() - 1);
            slots[i] = key;
        }
    }

    std::vector<uint64_t> slots;
    size_t count = 0;
    bool hasZero = false;
    int shift = 64;
};

}  // namespace LevelCheck
