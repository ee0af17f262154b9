#pragma once
// DentMorphs: the four dent morph targets of a car body. Each dent pushes the vertices inside
// a sphere at one corner of the body's box (at half its height) in towards the body's centre,
// most at the sphere's centre and not at all at its rim.
#include "engine/core/Bounds.h"
#include "engine/render/Mesh.h"

namespace Engine {

// Front is +z, left is -x. The targets are added in this order.
inline constexpr const char* DENT_TARGET_NAMES[4] = {"DentFrontLeft", "DentFrontRight", "DentBackLeft", "DentBackRight"};

struct DentOptions {
    float radius = 0.5f;  // of each dent's sphere
    float depth = 0.15f;  // how far the centre of a dent goes in
};

// Adds the four dent targets to the mesh for the body box `body` (in the mesh's space).
void AddDentTargets(Mesh& mesh, const Bounds& body, const DentOptions& options = {});

// The offsets of a single dent around `centre`, pushing towards `inwards` (unit length).
MorphTarget MakeDentTarget(const Mesh& mesh, const Vec3& centre, const Vec3& inwards, const DentOptions& options);

}  // namespace Engine
