#pragma once
// MeshRenderer: draws a mesh at its object's transform, lit, tinted by a colour, with a soft
// shadow below it when castShadow is set. The mesh comes from a model asset named in data
// ("model": "Models/Car_1" reads data/Models/Car_1.json) or is set in code. Renderers that
// share a mesh are drawn together in one instanced call, whatever their tints. Its setters, and
// its being enabled or disabled, mark the frame to be drawn again.
#include <memory>
#include <string>

#include "engine/core/Bounds.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/Tintable.h"
#include "engine/scene/VisualChanges.h"

namespace Engine {

class ComponentRegistry;

class MeshRenderer : public Component, public Tintable {
public:
    static void Bind(ComponentRegistry& registry);

    // Loads the model asset now; an unknown name or a broken file throws a DataError.
    void SetModel(const std::string& resourceName);
    const std::string& ModelName() const { return model; }
    void SetMesh(std::shared_ptr<const Mesh> value);
    // The mesh to draw: null when there is none (the model's name is loaded on first use).
    const std::shared_ptr<const Mesh>& GetMesh() const;

    Vec4 GetColor() const override { return color; }
    void SetColor(const Vec4& value) override { VisualChanges::Set(color, value); }
    bool CastShadow() const { return castShadow; }
    void SetCastShadow(bool value) { VisualChanges::Set(castShadow, value); }

    // The box around the drawn mesh in world space, morphs at any weight included (empty
    // without a mesh).
    Bounds WorldBounds() const;
    // The morph weights to blend in, or null when the mesh is drawn as it is.
    virtual const std::vector<float>* ActiveMorphWeights() const { return nullptr; }

    void Awake() override;
    void OnEnable() override { VisualChanges::Mark(); }
    void OnDisable() override { VisualChanges::Mark(); }

protected:
    std::string model;
    Vec4 color{1.0f};
    bool castShadow = true;

private:
    mutable std::shared_ptr<const Mesh> mesh;
    mutable std::string loadedModel;  // the name `mesh` came from
    mutable bool loadFailed = false;   // reported once, not every frame
};

}  // namespace Engine
