#include "engine/render/HiddenFaces.h"

#include <cmath>

#include "engine/core/Bounds.h"

namespace Engine {
namespace {

// A point this far outside a part's face still lies on it (rounding of placed parts).
constexpr float ON_SURFACE = 1e-4f;
// How far in front of a triangle its side is probed: above ON_SURFACE, below any part's size.
constexpr float PROBE = 1e-3f;

// A side of a convex part: inside, dot(normal, p) <= offset.
struct Plane {
    Vec3 normal;
    float offset;
};

struct Solid {
    size_t first = 0, end = 0;  // the part's own indices
    Bounds box;
    std::vector<Plane> planes;

    bool Inside(const Vec3& p, float slack) const {
        for (const Plane& plane : planes)
            if (glm::dot(plane.normal, p) - plane.offset > slack) return false;
        return true;
    }
};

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
        for (int k = 0; k < 3; ++k) solid.box.Encapsulate(mesh.positions[mesh.indices[i + k]]);
        bool ok = false;
        const Vec3 n = UnitNormal(mesh, &mesh.indices[i], ok);
        if (!ok) continue;
        const float offset = glm::dot(n, mesh.positions[mesh.indices[i]]);
        bool known = false;  // the two triangles of a flat quad give one plane
        for (const Plane& plane : solid.planes)
            if (glm::dot(plane.normal, n) > 1.0f - 1e-6f && std::fabs(plane.offset - offset) < 1e-6f) known = true;
        if (!known) solid.planes.push_back({n, offset});
    }
    return solid;
}

bool HiddenBy(const Mesh& mesh, const uint32_t* tri, const Solid& solid) {
    Bounds near = solid.box;
    near.min -= Vec3(ON_SURFACE);
    near.max += Vec3(ON_SURFACE);
    for (int k = 0; k < 3; ++k)
        if (!near.Contains(mesh.positions[tri[k]])) return false;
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
    std::vector<uint32_t> visible;
    visible.reserve(mesh.indices.size());
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        bool hidden = false;
        for (const Solid& solid : solids) {
            if (i >= solid.first && i < solid.end) continue;  // a part never hides itself
            if (HiddenBy(mesh, &mesh.indices[i], solid)) {
                hidden = true;
                break;
            }
        }
        if (!hidden) visible.insert(visible.end(), mesh.indices.begin() + std::ptrdiff_t(i), mesh.indices.begin() + std::ptrdiff_t(i + 3));
    }
    return visible;
}

}  // namespace Engine
