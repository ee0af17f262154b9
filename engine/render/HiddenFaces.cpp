#include "engine/render/HiddenFaces.h"

#include <cmath>

#include "engine/core/Bounds.h"

namespace Engine {
namespace {

// A point this far outside a part's face still lies on it (rounding of placed parts).
constexpr float ON_SURFACE = 1e-4f;
// How far in front of a triangle its side is probed: above ON_SURFACE, below any part's size.
constexpr float PROBE = 1e-3f;

// The loops below visit every pair of a triangle and a part, and the size-optimised browser
// build calls out for each vector operation and iterator step it does not inline, and through
// its script for each call that may throw: there they are spelt out, on plain pointers, and the
// list of what shows is written in place.
[[gnu::always_inline]] inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A side of a convex part: inside, dot(normal, p) <= offset.
struct Plane {
    Vec3 normal;
    float offset;
};

// Whether box `inner` lies within box `outer`.
[[gnu::always_inline]] inline bool Within(const Bounds& inner, const Bounds& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.min.z >= outer.min.z &&
           inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}

struct Solid {
    size_t first = 0, end = 0;  // the part's own indices
    Bounds near;                // its box grown by ON_SURFACE: all it can hide lies within
    std::vector<Plane> planes;

    bool Inside(const Vec3& p, float slack) const {
        for (const Plane *plane = planes.data(), *last = plane + planes.size(); plane != last; ++plane)
            if (Dot(plane->normal, p) - plane->offset > slack) return false;
        return true;
    }
};

Bounds TriangleBox(const Vec3& a, const Vec3& b, const Vec3& c) {
    Bounds box;
    box.min = Vec3(std::fmin(std::fmin(a.x, b.x), c.x), std::fmin(std::fmin(a.y, b.y), c.y), std::fmin(std::fmin(a.z, b.z), c.z));
    box.max = Vec3(std::fmax(std::fmax(a.x, b.x), c.x), std::fmax(std::fmax(a.y, b.y), c.y), std::fmax(std::fmax(a.z, b.z), c.z));
    return box;
}

Vec3 UnitNormal(const Mesh& mesh, const uint32_t* tri, bool& ok) {
    const Vec3& a = mesh.positions[tri[0]];
    const Vec3 n = glm::cross(mesh.positions[tri[1]] - a, mesh.positions[tri[2]] - a);
    const float length = glm::length(n);
    ok = length > 1e-12f;
    return ok ? n / length : Vec3(0.0f);
}

Solid MakeSolid(const Mesh& mesh, const MeshPart& part) {
    Solid solid;
    solid.first = part.firstIndex;
    solid.end = part.firstIndex + part.indexCount;
    for (size_t i = solid.first; i + 2 < solid.end; i += 3) {
        for (int k = 0; k < 3; ++k) solid.near.Encapsulate(mesh.positions[mesh.indices[i + k]]);
        bool ok = false;
        const Vec3 n = UnitNormal(mesh, &mesh.indices[i], ok);
        if (!ok) continue;
        const float offset = Dot(n, mesh.positions[mesh.indices[i]]);
        bool known = false;  // the two triangles of a flat quad give one plane
        for (const Plane *plane = solid.planes.data(), *last = plane + solid.planes.size(); plane != last && !known; ++plane)
            known = Dot(plane->normal, n) > 1.0f - 1e-6f && std::fabs(plane->offset - offset) < 1e-6f;
        if (!known) solid.planes.push_back({n, offset});
    }
    solid.near.min -= Vec3(ON_SURFACE);
    solid.near.max += Vec3(ON_SURFACE);
    return solid;
}

// Whether the solid hides the triangle, whose box is `box`.
bool HiddenBy(const Mesh& mesh, const uint32_t* tri, const Bounds& box, const Solid& solid) {
    // Most pairs lie apart: their boxes settle them before any plane is tried.
    if (!Within(box, solid.near)) return false;
    for (int k = 0; k < 3; ++k)
        if (!solid.Inside(mesh.positions[tri[k]], ON_SURFACE)) return false;
    // Inside, or on the surface: hidden unless it faces out of the part there.
    bool ok = false;
    const Vec3 n = UnitNormal(mesh, tri, ok);
    const Vec3 middle = (mesh.positions[tri[0]] + mesh.positions[tri[1]] + mesh.positions[tri[2]]) / 3.0f;
    return ok && solid.Inside(middle + n * PROBE, 0.0f);
}

}  // namespace

std::vector<uint32_t> VisibleTriangles(const Mesh& mesh, const std::vector<MeshPart>& parts) {
    std::vector<Solid> solids;
    for (const MeshPart& part : parts)
        if (part.solid && part.indexCount >= 3) solids.push_back(MakeSolid(mesh, part));
    std::vector<uint32_t> visible(mesh.indices.size());
    uint32_t* out = visible.data();
    const Vec3* positions = mesh.positions.data();
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t* tri = &mesh.indices[i];
        const Bounds box = TriangleBox(positions[tri[0]], positions[tri[1]], positions[tri[2]]);
        bool hidden = false;
        for (const Solid *solid = solids.data(), *last = solid + solids.size(); solid != last && !hidden; ++solid) {
            if (i >= solid->first && i < solid->end) continue;  // a part never hides itself
            hidden = HiddenBy(mesh, tri, box, *solid);
        }
        if (!hidden) {
            out[0] = tri[0];
            out[1] = tri[1];
            out[2] = tri[2];
            out += 3;
        }
    }
    visible.resize(static_cast<size_t>(out - visible.data()));
    return visible;
}

}  // namespace Engine
