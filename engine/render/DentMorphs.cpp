#include "engine/render/DentMorphs.h"

#include <vector>

namespace Engine {
namespace {

// Per-vertex normals from the triangles: flat where the mesh's vertices are split, smooth
// where they are shared, as the builders make them.
std::vector<Vec3> TriangleNormals(const Mesh& mesh, const std::vector<Vec3>& positions) {
    std::vector<Vec3> out(positions.size(), Vec3(0.0f));
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        out[a] += n;
        out[b] += n;
        out[c] += n;
    }
    for (Vec3& n : out) {
        const float length = glm::length(n);
        if (length > 1e-12f) n /= length;
    }
    return out;
}

}  // namespace

MorphTarget MakeDentTarget(const Mesh& mesh, const Vec3& centre, const Vec3& inwards, const DentOptions& options) {
    MorphTarget target;
    target.positionDeltas.assign(mesh.VertexCount(), Vec3(0.0f));
    std::vector<Vec3> dented = mesh.positions;
    for (size_t i = 0; i < mesh.VertexCount(); ++i) {
        const float distance = glm::length(mesh.positions[i] - centre);
        if (distance >= options.radius) continue;
        const float falloff = 1.0f - distance / options.radius;
        target.positionDeltas[i] = inwards * (options.depth * falloff * falloff);
        dented[i] += target.positionDeltas[i];
    }
    // The normals' change is the change of the triangles' normals, so a dent also shades as one.
    const std::vector<Vec3> before = TriangleNormals(mesh, mesh.positions);
    const std::vector<Vec3> after = TriangleNormals(mesh, dented);
    target.normalDeltas.resize(mesh.VertexCount());
    for (size_t i = 0; i < mesh.VertexCount(); ++i) target.normalDeltas[i] = after[i] - before[i];
    return target;
}

void AddDentTargets(Mesh& mesh, const Bounds& body, const DentOptions& options) {
    const Vec3 middle = body.Center();
    const Vec3 corners[4] = {
        {body.min.x, middle.y, body.max.z},  // front left
        {body.max.x, middle.y, body.max.z},  // front right
        {body.min.x, middle.y, body.min.z},  // back left
        {body.max.x, middle.y, body.min.z},  // back right
    };
    for (int i = 0; i < 4; ++i) {
        MorphTarget dent = MakeDentTarget(mesh, corners[i], glm::normalize(middle - corners[i]), options);
        mesh.AddMorphTarget(DENT_TARGET_NAMES[i], std::move(dent.positionDeltas), std::move(dent.normalDeltas));
    }
}

}  // namespace Engine
