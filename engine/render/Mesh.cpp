/*
 * Keeps the mesh's two boxes up to date, stores morph targets sparsely and mixes them into copies
 * of the rest shape. A full list of offsets is reduced to the vertices it moves, in three parallel
 * arrays sorted by vertex; lookups, bounds and blending all rely on that pairing. The stored
 * positions and normals are never altered by a blend.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Engine {

// The vertex arrays are public, so code that edits positions must call this before the boxes are
// read again. Each target is applied alone, at weight 1, to the rest positions.
void Mesh::RecalculateBounds() {
    bounds = {};
    for (const Vec3& p : positions) bounds.Encapsulate(p);
    morphedBounds = bounds;
    for (const MorphTarget& target : morphTargets)
        for (size_t k = 0; k < target.vertices.size(); ++k)
            morphedBounds.Encapsulate(positions[target.vertices[k]] + target.positionDeltas[k]);
}

namespace {

// Binary search, which needs `vertices` ascending. With vertices {2, 5, 9}, vertex 5 is found at
// slot 1 and returns deltas[1]; vertex 6 lands on 9, which differs, and gives zero.
Vec3 DeltaOf(const MorphTarget& target, const std::vector<Vec3>& deltas, size_t vertex) {
    const auto it = std::lower_bound(target.vertices.begin(), target.vertices.end(), vertex);
    if (it == target.vertices.end() || *it != vertex) return Vec3(0.0f);
    return deltas[static_cast<size_t>(it - target.vertices.begin())];
}

}  // namespace

Vec3 MorphTarget::PositionDelta(size_t vertex) const { return DeltaOf(*this, positionDeltas, vertex); }
Vec3 MorphTarget::NormalDelta(size_t vertex) const { return DeltaOf(*this, normalDeltas, vertex); }

MorphTarget MorphTarget::FromOffsets(std::string name, const std::vector<Vec3>& positionDeltas,
                                     const std::vector<Vec3>& normalDeltas) {
    MorphTarget target;
    target.name = std::move(name);
    for (size_t i = 0; i < positionDeltas.size(); ++i) {
        const Vec3 normal = i < normalDeltas.size() ? normalDeltas[i] : Vec3(0.0f);
        // The comparison is exact, so even a tiny offset is kept, and a vertex whose normal alone
        // changes stays too. Walking i upwards is what leaves `vertices` sorted for DeltaOf.
        if (positionDeltas[i] == Vec3(0.0f) && normal == Vec3(0.0f)) continue;
        target.vertices.push_back(static_cast<uint32_t>(i));
        target.positionDeltas.push_back(positionDeltas[i]);
        target.normalDeltas.push_back(normal);
    }
    return target;
}

size_t Mesh::AddMorphTarget(std::string name, std::vector<Vec3> positionDeltas, std::vector<Vec3> normalDeltas) {
    // Both sizes are checked before anything is stored, so a throw leaves the mesh as it was.
    if (positionDeltas.size() != positions.size())
        throw std::invalid_argument("morph target \"" + name + "\" has " + std::to_string(positionDeltas.size()) +
                                    " position deltas for " + std::to_string(positions.size()) + " vertices");
    if (!normalDeltas.empty() && normalDeltas.size() != positions.size())
        throw std::invalid_argument("morph target \"" + name + "\" has " + std::to_string(normalDeltas.size()) +
                                    " normal deltas for " + std::to_string(positions.size()) + " vertices");
    morphTargets.push_back(MorphTarget::FromOffsets(std::move(name), positionDeltas, normalDeltas));
    RecalculateBounds();
    return morphTargets.size() - 1;
}

int Mesh::FindMorphTarget(const std::string& name) const {
    for (size_t i = 0; i < morphTargets.size(); ++i)
        if (morphTargets[i].name == name) return static_cast<int>(i);
    return -1;
}

void Mesh::Blend(const std::vector<float>& weights, std::vector<Vec3>& outPositions, std::vector<Vec3>& outNormals) const {
    outPositions = positions;
    outNormals = normals;
    const size_t count = std::min(weights.size(), morphTargets.size());
    for (size_t t = 0; t < count; ++t) {
        const float w = weights[t];
        // Weights are not clamped: 0.5 moves a vertex by half its delta, and a negative weight
        // moves it the opposite way.
        if (w == 0.0f) continue;
        const MorphTarget& target = morphTargets[t];
        for (size_t k = 0; k < target.vertices.size(); ++k) {
            outPositions[target.vertices[k]] += target.positionDeltas[k] * w;
            outNormals[target.vertices[k]] += target.normalDeltas[k] * w;
        }
    }
    for (Vec3& n : outNormals) {
        const float length = glm::length(n);
        // Opposing deltas can cancel a normal almost entirely; dividing by that length would give
        // garbage, so it points up instead.
        n = length > 1e-6f ? n / length : Vec3(0, 1, 0);
    }
}

}  // namespace Engine
