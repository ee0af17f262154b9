#pragma once
// BoardPaint: what the player sees of an area: the asphalt under it, the kerbs along its sides,
// the painted slot lines, the front line the ambulance must reach, the barred "#" slots and the
// road beyond the front line. Every part is one of two shared unit meshes, scaled and tinted,
// so the renderer draws the whole board in two instanced calls.
#include <memory>

#include "board/BoardAreaPlan.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Object.h"

namespace GAME::Scripts {

struct BoardPaint {
    // Builds the parts as children of `parent`, which sits at the area's origin. The road
    // beyond the front line runs on to the next area (null: the last area, the road runs out of
    // sight).
    static void PaintArea(Engine::Object& parent, const BoardAreaPlan& area, const BoardAreaPlan* next);

    // The mesh every raised part shares: a white 1 x 1 x 1 box centred on the origin.
    static const std::shared_ptr<const Engine::Mesh>& UnitBox();
    // The mesh of the flat marks (lines, dashes, the front stripe): the top of that box alone.
    static const std::shared_ptr<const Engine::Mesh>& UnitMark();
};

}  // namespace GAME::Scripts
