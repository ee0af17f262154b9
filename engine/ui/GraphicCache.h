#pragma once
// GraphicCache: the triangles a graphic built last time, with a key of every input they came
// from. While the key stays the same the graphic appends the kept triangles again instead of
// building them anew, so a still screen costs one copy per graphic.
//
// Use: BeginKey, Add every input the triangles depend on (the rect's matrix, colours, fields,
// atlas and sprite pointers...), then Replay; when it returns false, BeginBuild, build into the
// list as usual, EndBuild. Keys compare bit for bit, so a NaN or a zero of the other sign
// rebuilds rather than being taken as equal.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/UiMatrix.h"

namespace Engine {

class GraphicCache {
public:
    void BeginKey() { key.clear(); }
    void Add(float value);
    void Add(Vec2 value);
    void Add(const Vec4& value);
    void Add(const UiMatrix& value);
    void AddWord(uint32_t value) { key.push_back(value); }
    void AddCount(uint64_t value);
    void AddPointer(const void* pointer);

    // When the key equals the kept triangles' key, appends them to the list and returns true.
    bool Replay(UiDrawList& list) const;
    // Marks where a fresh build starts in the list.
    void BeginBuild(const UiDrawList& list);
    // Keeps what was appended since BeginBuild, under the key. Triangles of more than one
    // texture are not kept: one append could not repeat their draw commands.
    void EndBuild(const UiDrawList& list);

private:
    std::vector<uint32_t> key;
    std::vector<uint32_t> keptKey;
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;  // from the first kept vertex
    const Bitmap* texture = nullptr;
    bool kept = false;
    size_t firstVertex = 0, firstIndex = 0, firstCommand = 0;
};

}  // namespace Engine
