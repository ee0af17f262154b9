/*
 * Counts the UI list's commands and triangles into stats, afresh each frame, and ignores the
 * scene.
 */
#include "engine/render/NullRenderer.h"

namespace Engine {

void NullRenderer::RenderFrame(Scene&, const UiDrawList& ui, Vec2i) {
    stats = {};
    stats.drawCalls = static_cast<uint32_t>(ui.commands.size());
    for (const auto& command : ui.commands) stats.triangles += command.indexCount / 3;
}

}  // namespace Engine
