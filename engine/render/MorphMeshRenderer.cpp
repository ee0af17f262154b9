/*
 * Keeps one weight per morph target and hands the list to the drawing code while it has an effect.
 * The setters grow the list as needed, and lookups by name go through the mesh.
 */
#include "engine/render/MorphMeshRenderer.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/VisualChanges.h"

namespace Engine {

size_t MorphMeshRenderer::MorphCount() const {
    const auto& mesh = GetMesh();
    return mesh ? mesh->MorphTargets().size() : 0;
}

void MorphMeshRenderer::SetWeight(size_t index, float weight) {
    // Grows to reach the index, with zeros between: setting weight 3 on an empty list gives four
    // entries.
    if (index >= weights.size()) weights.resize(index + 1, 0.0f);
    VisualChanges::Set(weights[index], weight);
}

void MorphMeshRenderer::SetMorphWeight(int index, float weight) {
    if (index >= 0) SetWeight(static_cast<size_t>(index), weight);
}

bool MorphMeshRenderer::SetWeight(const std::string& targetName, float weight) {
    const auto& mesh = GetMesh();
    const int index = mesh ? mesh->FindMorphTarget(targetName) : -1;
    if (index < 0) return false;
    SetWeight(static_cast<size_t>(index), weight);
    return true;
}

const std::vector<float>* MorphMeshRenderer::ActiveMorphWeights() const {
    // All zeros count as no morph, so the renderer can be drawn at rest.
    const bool any = std::any_of(weights.begin(), weights.end(), [](float w) { return w != 0.0f; });
    return any && MorphCount() > 0 ? &weights : nullptr;
}

void MorphMeshRenderer::Bind(ComponentRegistry& registry) {
    registry.Register<MorphMeshRenderer>("MorphMeshRenderer")
        .Inherit<MeshRenderer>()
        .Field("weights", &MorphMeshRenderer::weights);
}

}  // namespace Engine
