#pragma once
// DentMorphs: the four dent morph targets of a car body. Each dent pushes the vertices inside
// a sphere on the body's box (at half its height) in towards the body's centre, most at the
// sphere's centre and not at all at its rim. The spheres sit at the box's four corners, or at
// the middle of its four sides (the layout the game's cars use: a bump dents the side it hits).
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/core/Bounds.h"
#include "engine/core/Sphere.h"
#include "engine/render/Mesh.h"

namespace Engine {

enum class DentLayout { Corners, Sides };

template <>
struct EnumInfo<DentLayout> {
    static constexpr EnumMember<DentLayout> members[] = {{"Corners", DentLayout::Corners}, {"Sides", DentLayout::Sides}};
};

// Front is +z, left is -x. The targets are added in these orders.
inline constexpr const char* DENT_TARGET_NAMES[4] = {"DentFrontLeft", "DentFrontRight", "DentBackLeft", "DentBackRight"};
inline constexpr const char* DENT_SIDE_NAMES[4] = {"DentLeft", "DentBack", "DentRight", "DentFront"};

struct DentOptions {
    float radius = 0.5f;  // of each dent's sphere
    float depth = 0.15f;  // how far the centre of a dent goes in
    DentLayout layout = DentLayout::Corners;
};

// Adds the four dent targets to the mesh for the body box `body` (in the mesh's space).
// Sides first refines the triangles the dents reach (see RefineWithin): the middle of a flat
// side has no vertices of its own to push.
void AddDentTargets(Mesh& mesh, const Bounds& body, const DentOptions& options = {});

// Splits the triangles that reach into any of the spheres until none of their edges is longer
// than `maxEdge`. An edge is split in every triangle along it, across the seams between flat
// faces as well, so a morph that moves the new vertices opens no cracks. The vertices there were
// keep their indices and the triangles there were become the mesh's restIndices. The mesh must
// have no morph targets yet (they would no longer fit its vertices); with some it is left as it is.
void RefineWithin(Mesh& mesh, const std::vector<Sphere>& spheres, float maxEdge);

// The offsets of a single dent around `centre`, pushing towards `inwards` (unit length).
MorphTarget MakeDentTarget(const Mesh& mesh, const Vec3& centre, const Vec3& inwards, const DentOptions& options);

}  // namespace Engine
