#pragma once
// HiddenFaces: the triangles of a mesh made of closed convex parts that no view can show, so
// the renderer need not draw them: those inside another part, and those lying on another
// part's surface facing into it (a plate's underside on the roof it sits on, a hub's inner
// side against its wheel). A face on another part's surface facing out of it is kept: both
// show there. The test is against each part's own triangles, so it holds in every orientation
// (a car thrown over shows no hole) but only for the mesh as built: a morph that moves a part
// may uncover what it hid.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"

namespace Engine {

// One part's triangles: indices [firstIndex, firstIndex + indexCount) of the mesh. Only a
// solid part (a closed convex shape) hides anything; any part may be hidden.
struct MeshPart {
    size_t firstIndex = 0;
    size_t indexCount = 0;
    bool solid = true;
};

// The mesh's triangles less the hidden ones, in their order. Triangles outside every part are
// kept.
std::vector<uint32_t> VisibleTriangles(const Mesh& mesh, const std::vector<MeshPart>& parts);

}  // namespace Engine
