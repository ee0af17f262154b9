#include "engine/render/Mesh.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Engine {

void Mesh::RecalculateBounds() {
    bounds = {};
    for (const Vec3& p : positions) bounds.Encapsulate(p);
    morphedBounds = bounds;
    for (const MorphTarget& target : morphTargets)
        for (size_t i = 0; i < positions.size(); ++i) morphedBounds.Encapsulate(positions[i] + target.positionDeltas[i]);
}

size_t Mesh::AddMorphTarget(std::string name, std::vector<Vec3> positionDeltas, std::vector<Vec3> normalDeltas) {
    if (positionDeltas.size() != positions.size())
        throw std::invalid_argument("morph target \"" + name + "\" has " + std::to_string(positionDeltas.size()) +
                                    " position deltas for " + std::to_string(positions.size()) + " vertices");
    if (normalDeltas.empty()) normalDeltas.assign(positions.size(), Vec3(0.0f));
    if (normalDeltas.size() != positions.size())
        throw std::invalid_argument("morph target \"" + name + "\" has " + std::to_string(normalDeltas.size()) +
                                    " normal deltas for " + std::to_string(positions.size()) + " vertices");
    morphTargets.push_back({std::move(name), std::move(positionDeltas), std::move(normalDeltas)});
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
        if (w == 0.0f) continue;
        const MorphTarget& target = morphTargets[t];
        for (size_t i = 0; i < outPositions.size(); ++i) {
            outPositions[i] += target.positionDeltas[i] * w;
            outNormals[i] += target.normalDeltas[i] * w;
        }
    }
    for (Vec3& n : outNormals) {
        const float length = glm::length(n);
        n = length > 1e-6f ? n / length : Vec3(0, 1, 0);
    }
}

}  // namespace Engine
