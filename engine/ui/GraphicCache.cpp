#include "engine/ui/GraphicCache.h"

#include <cstring>

namespace Engine {

void GraphicCache::Add(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    key.push_back(bits);
}

void GraphicCache::Add(Vec2 value) {
    Add(value.x);
    Add(value.y);
}

void GraphicCache::Add(const Vec4& value) {
    for (int i = 0; i < 4; ++i) Add(value[i]);
}

void GraphicCache::Add(const UiMatrix& value) {
    Add(value.axisX);
    Add(value.axisY);
    Add(value.origin);
}

void GraphicCache::AddCount(uint64_t value) {
    key.push_back(static_cast<uint32_t>(value));
    key.push_back(static_cast<uint32_t>(value >> 32));
}

void GraphicCache::AddPointer(const void* pointer) { AddCount(reinterpret_cast<uintptr_t>(pointer)); }

bool GraphicCache::Replay(UiDrawList& list) const {
    if (!kept || key != keptKey) return false;
    if (!vertices.empty() || !indices.empty())
        list.AddTriangles(texture, vertices.data(), vertices.size(), indices.data(), indices.size());
    return true;
}

void GraphicCache::BeginBuild(const UiDrawList& list) {
    firstVertex = list.vertices.size();
    firstIndex = list.indices.size();
    firstCommand = list.commands.size();
}

void GraphicCache::EndBuild(const UiDrawList& list) {
    const size_t newCommands = list.commands.size() - firstCommand;
    const bool appended = list.vertices.size() > firstVertex || list.indices.size() > firstIndex;
    // One texture throughout: every index went into the command that was last before the build,
    // or into the one command the build started.
    const bool oneTexture =
        (newCommands == 0 && !list.commands.empty()) ||
        (newCommands == 1 && list.commands.back().firstIndex == firstIndex);
    kept = !appended ? newCommands == 0 : oneTexture && list.indices.size() > firstIndex;
    if (!kept) return;
    keptKey = key;
    vertices.assign(list.vertices.begin() + static_cast<std::ptrdiff_t>(firstVertex), list.vertices.end());
    indices.assign(list.indices.begin() + static_cast<std::ptrdiff_t>(firstIndex), list.indices.end());
    const auto base = static_cast<uint32_t>(firstVertex);
    for (uint32_t& index : indices) index -= base;
    texture = appended ? list.commands.back().texture : nullptr;
}

}  // namespace Engine
