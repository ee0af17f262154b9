/*
 * Replays a graphic's triangles while its key is unchanged, and otherwise records a fresh build.
 * BeginBuild notes the list's lengths, the caller appends, and EndBuild copies whatever lies past
 * those marks. The list must only grow between the two.
 */
#include "engine/ui/GraphicCache.h"

#include <cstring>

namespace Engine {

bool GraphicCache::Replay(UiDrawList& list) const {
    // Sizes are compared first; a kept size is at most KEY_WORDS, so memcmp stays inside both
    // arrays.
    if (!kept || keySize != keptKeySize || std::memcmp(key.data(), keptKey.data(), keySize * sizeof key[0]) != 0)
        return false;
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
    // A build that appended nothing is kept too, and replays as nothing.
    kept = keySize <= KEY_WORDS && (!appended ? newCommands == 0 : oneTexture && list.indices.size() > firstIndex);
    if (!kept) return;
    keptKey = key;
    keptKeySize = keySize;
    vertices.assign(list.vertices.begin() + static_cast<std::ptrdiff_t>(firstVertex), list.vertices.end());
    indices.assign(list.indices.begin() + static_cast<std::ptrdiff_t>(firstIndex), list.indices.end());
    const auto base = static_cast<uint32_t>(firstVertex);
    // Indices become relative to the first kept vertex: with firstVertex 100, 102 is stored as 2.
    for (uint32_t& index : indices) index -= base;
    texture = appended ? list.commands.back().texture : nullptr;
}

}  // namespace Engine
