#pragma once
// GraphicCache: the triangles a graphic built last time, with a key of every input they came
// from. While the key stays the same the graphic appends the kept triangles again instead of
// building them anew, so a still screen costs one copy per graphic.
//
// Use: BeginKey, Add every input the triangles depend on (the rect's matrix, colours, fields,
// atlas and sprite pointers...), then Replay; when it returns false, BeginBuild, build into the
// list as usual, EndBuild. Keys compare bit for bit, so a NaN or a zero of the other sign
// rebuilds rather than being taken as equal. A key lives in a fixed array, written inline: it is
// made for every graphic every frame. One longer than the array is never kept.
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/UiMatrix.h"

namespace Engine {

class GraphicCache {
public:
    static constexpr size_t KEY_WORDS = 32;

    void BeginKey() { keySize = 0; }
    void Add(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        AddWord(bits);
    }
    void Add(Vec2 value) {
        Add(value.x);
        Add(value.y);
    }
    void Add(const Vec4& value) {
        for (int i = 0; i < 4; ++i) Add(value[i]);
    }
    void Add(const UiMatrix& value) {
        Add(value.axisX);
        Add(value.axisY);
        Add(value.origin);
    }
    void AddWord(uint32_t value) {
        if (keySize < KEY_WORDS) key[keySize] = value;
        ++keySize;  // past the array: the key is too long to keep
    }
    void AddCount(uint64_t value) {
        AddWord(static_cast<uint32_t>(value));
        AddWord(static_cast<uint32_t>(value >> 32));
    }
    void AddPointer(const void* pointer) { AddCount(reinterpret_cast<uintptr_t>(pointer)); }

    // When the key equals the kept triangles' key, appends them to the list and returns true.
    bool Replay(UiDrawList& list) const;
    // Marks where a fresh build starts in the list.
    void BeginBuild(const UiDrawList& list);
    // Keeps what was appended since BeginBuild, under the key. Triangles of more than one
    // texture are not kept: one append could not repeat their draw commands.
    void EndBuild(const UiDrawList& list);

private:
    std::array<uint32_t, KEY_WORDS> key{};
    std::array<uint32_t, KEY_WORDS> keptKey{};
    size_t keySize = 0;
    size_t keptKeySize = 0;
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;  // from the first kept vertex
    const Bitmap* texture = nullptr;
    bool kept = false;
    size_t firstVertex = 0, firstIndex = 0, firstCommand = 0;
};

}  // namespace Engine
