#pragma once
// PositionSet: the positions a plan search has met. One flat table of keys probed slot after
// slot and doubled at half full: a search meets hundreds of thousands of positions, and a set of
// one allocation per position spent most of the search's time in the allocator.
// Exact, it also keeps each position's cells and tells two positions of one key apart by them,
// so that a search kept whole never drops a position it has not met: what a proof that no plan
// wins needs. Otherwise equal keys count as one position (a search that finds a plan is right
// either way; two different positions sharing a 64-bit key is not expected in a lifetime).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace GAME::Board {

class PositionSet {
public:
    // Empties the set for positions of `stride` bytes each. It starts small again, so that a
    // search restarted after every move does not clear a large table each time.
    void Reset(bool exact, size_t stride) {
        this->exact = exact;
        this->stride = stride;
        count = 0;
        hasZero = false;
        keys.assign(MIN_SLOTS, 0);
        entries.assign(exact ? MIN_SLOTS : 0, 0);
        SetShift();
        cells.clear();
    }

    // True when the position (its key and `stride` bytes of cells) was not in the set yet.
    bool Insert(uint64_t key, const uint8_t* position) {
        // 0 marks an empty slot, so the key 0 is kept aside.
        if (key == 0 && !exact) {
            const bool added = !hasZero;
            hasZero = true;
            count += added ? 1 : 0;
            return added;
        }
        if (2 * (count + 1) > keys.size()) Grow();
        for (size_t i = Home(key);; i = (i + 1) & (keys.size() - 1)) {
            const bool empty = exact ? entries[i] == 0 : keys[i] == 0;
            if (empty) {
                keys[i] = key;
                ++count;
                if (exact) {
                    entries[i] = static_cast<uint32_t>(count);
                    cells.insert(cells.end(), position, position + stride);
                }
                return true;
            }
            if (keys[i] == key && (!exact || std::memcmp(Cells(entries[i]), position, stride) == 0)) return false;
        }
    }
    size_t Size() const { return count; }
    // The bytes the set holds (a benchmark's figure).
    size_t Bytes() const {
        return keys.capacity() * sizeof(uint64_t) + entries.capacity() * sizeof(uint32_t) + cells.capacity();
    }

private:
    static constexpr size_t MIN_SLOTS = 1024;

    // Exact entries are numbered from 1 (0 marks an empty slot) in the order they came.
    const uint8_t* Cells(uint32_t entry) const { return cells.data() + (entry - 1) * stride; }
    // The key's first slot: the top bits of the key times an odd constant, which depend on all
    // of its bits (the low bits of a position key alone are poorly spread).
    size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift); }
    void SetShift() {
        shift = 64;
        for (size_t size = keys.size(); size > 1; size >>= 1) --shift;
    }
    void Grow() {
        std::vector<uint64_t> oldKeys(keys.size() * 2, 0);
        std::vector<uint32_t> oldEntries(exact ? keys.size() * 2 : 0, 0);
        oldKeys.swap(keys);
        oldEntries.swap(entries);
        SetShift();
        for (size_t j = 0; j < oldKeys.size(); ++j) {
            if (exact ? oldEntries[j] == 0 : oldKeys[j] == 0) continue;
            size_t i = Home(oldKeys[j]);
            while (exact ? entries[i] != 0 : keys[i] != 0) i = (i + 1) & (keys.size() - 1);
            keys[i] = oldKeys[j];
            if (exact) entries[i] = oldEntries[j];
        }
    }

    std::vector<uint64_t> keys;
    // Exact: per slot, the entry whose cells are kept in `cells`.
    std::vector<uint32_t> entries;
    std::vector<uint8_t> cells;
    size_t count = 0;
    size_t stride = 0;
    int shift = 64;
    bool exact = false;
    bool hasZero = false;
};

}  // namespace GAME::Board
