#pragma once
// MorphMeshRenderer: a MeshRenderer whose mesh's morph targets blend in by weight (0 to 1), as
// the car body's dents do. Weights are per target index (see Mesh::FindMorphTarget); animation
// clips drive them through Morphable (a clip's morph[N] curve sets weight N).
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Morphable.h"

namespace Engine {

class ComponentRegistry;

class MorphMeshRenderer final : public MeshRenderer, public Morphable {
public:
    static void Bind(ComponentRegistry& registry);

    size_t MorphCount() const;
    float GetWeight(size_t index) const { return index < weights.size() ? weights[index] : 0.0f; }
    void SetWeight(size_t index, float weight);
    // Sets the weight of the target with this name; returns false when the mesh has none.
    bool SetWeight(const std::string& targetName, float weight);
    const std::vector<float>& Weights() const { return weights; }
    // A negative index is ignored.
    void SetMorphWeight(int index, float weight) override;

    const std::vector<float>* ActiveMorphWeights() const override;

private:
    std::vector<float> weights;
};

}  // namespace Engine
