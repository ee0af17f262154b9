#pragma once
// PositionSet: the positions a plan search has met. One flat table of keys probed slot after
// slot and doubled at half full: a search meets hundreds of thousands of positions, and a set of
// one allocation per position spent most of the search's time in the allocator. Once grown, the
// table stays that large for the searches after.
// Exact, it also keeps each position's cells and tells two positions of one key apart by them,
// so that a search kept whole never drops a position it has not met: what a proof that no plan
// wins needs. Otherwise equal keys count as one position (a search that finds a plan is right
// either way; two different positions sharing a 64-bit key is not expected in a lifetime).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "board/PositionStore.h"

namespace GAME::Board {

class PositionSet {
public:
    // Empties the set for positions of `stride` bytes each. Kept, the table keeps its size (an
    // empty slot is one of an older generation), so a search restarted after every move neither
    // clears a large table nor grows it again each time; otherwise it starts small, which a small
    // search after a large one probes faster.
    void Reset(bool exact, size_t stride, bool keepTable) {
        this->exact = exact;
        count = 0;
        cells.Reset(exact ? stride : 0);
        if (slots.empty() || !keepTable) {
            slots.assign(MIN_SLOTS, Slot{});
            SetShift();
        }
        if (++generation == 0) {
            // The generations went round: every slot is made empty for good.
            slots.assign(slots.size(), Slot{});
            generation = 1;
        }
    }

    // Makes the table large enough for `positions` without growing (kept by the Resets that keep
    // it): what a search of the board in play does while the game loads, not during a slice.
    void Reserve(size_t positions) {
        size_t size = MIN_SLOTS;
        while (size < 2 * positions) size *= 2;
        if (slots.size() >= size) return;
        slots.assign(size, Slot{});
        SetShift();
        count = 0;
    }

    // True when the position (its key and `stride` bytes of cells) was not in the set yet; an
    // exact set then gives its number among the cells it keeps in `entry`.
    bool Insert(uint64_t key, const uint8_t* position, uint32_t* entry = nullptr) {
        if (2 * (count + 1) > slots.size()) Grow();
        for (size_t i = Home(key);; i = (i + 1) & (slots.size() - 1)) {
            Slot& slot = slots[i];
            if (slot.generation != generation) {
                slot = {key, exact ? cells.Add(position) : 0, generation};
                if (entry) *entry = slot.entry;
                ++count;
                return true;
            }
            if (slot.key == key && (!exact || std::memcmp(cells.At(slot.entry), position, cells.Stride()) == 0)) return false;
        }
    }
    size_t Size() const { return count; }
    // The cells of an exact set's entry.
    const uint8_t* Cells(uint32_t entry) const { return cells.At(entry); }
    // The bytes the set holds (a benchmark's figure).
    size_t Bytes() const { return slots.capacity() * sizeof(Slot) + cells.Bytes(); }

private:
    static constexpr size_t MIN_SLOTS = 1024;
    struct Slot {
        uint64_t key = 0;
        uint32_t entry = 0;       // exact: the position's number in `cells`
        uint32_t generation = 0;  // the slot is in use in this generation only
    };

    // The key's first slot: the top bits of the key times an odd constant, which depend on all
    // of its bits (the low bits of a position key alone are poorly spread).
    size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift); }
    void SetShift() {
        shift = 64;
        for (size_t size = slots.size(); size > 1; size >>= 1) --shift;
    }
    void Grow() {
        std::vector<Slot> old(slots.size() * 2);
        old.swap(slots);
        SetShift();
        for (const Slot& slot : old) {
            if (slot.generation != generation) continue;
            size_t i = Home(slot.key);
            while (slots[i].generation == generation) i = (i + 1) & (slots.size() - 1);
            slots[i] = slot;
        }
    }

    std::vector<Slot> slots;
    PositionStore cells;
    size_t count = 0;
    int shift = 64;
    uint32_t generation = 0;
    bool exact = false;
};

}  // namespace GAME::Board
