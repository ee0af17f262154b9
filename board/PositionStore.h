#pragma once
// PositionStore: positions of a fixed number of bytes each, numbered in the order they came, in
// blocks that never move. A store that grows never copies what it holds, so a search run in
// slices has no slice that stops to move megabytes; a reset keeps a few blocks for the next
// search and lets the rest go.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace GAME::Board {

class PositionStore {
public:
    void Reset(size_t positionBytes) {
        stride = positionBytes;
        perBlock = stride == 0 ? 0 : BLOCK_BYTES / stride;
        count = 0;
        if (blocks.size() > BLOCKS_KEPT) blocks.resize(BLOCKS_KEPT);
    }
    // Stores the position; returns its number.
    uint32_t Add(const uint8_t* position) {
        const size_t block = count / perBlock;
        // Every block is the same size whatever the stride, so a block kept by a reset serves any.
        if (block == blocks.size()) blocks.push_back(std::make_unique<uint8_t[]>(BLOCK_BYTES));
        std::memcpy(blocks[block].get() + (count % perBlock) * stride, position, stride);
        return static_cast<uint32_t>(count++);
    }
    const uint8_t* At(uint32_t index) const { return blocks[index / perBlock].get() + (index % perBlock) * stride; }
    size_t Size() const { return count; }
    size_t Stride() const { return stride; }
    size_t Bytes() const { return blocks.size() * BLOCK_BYTES; }

private:
    static constexpr size_t BLOCK_BYTES = size_t{1} << 16;
    static constexpr size_t BLOCKS_KEPT = 16;

    std::vector<std::unique_ptr<uint8_t[]>> blocks;
    size_t stride = 0;
    size_t perBlock = 0;
    size_t count = 0;
};

}  // namespace GAME::Board
