/*
 * Resolves a renderer's mesh, either set directly or loaded by model name on first need. Comparing
 * `model` with `loadedModel` shows whether a load is due, so both setters keep the two equal, and
 * GetMesh catches up when the name came from data.
 */
#include "engine/render/MeshRenderer.h"

#include <exception>

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/DataError.h"
#include "engine/core/Log.h"
#include "engine/core/ServiceTable.h"
#include "engine/render/Model.h"
#include "engine/scene/Object.h"

namespace Engine {
namespace {

std::shared_ptr<const Mesh> LoadModelMesh(const std::string& name) {
    auto asset = ServiceTable::Get<Assets>().Load<Model>(name);
    if (!asset) throw DataError(name, "", "no such model");
    return asset->GetMesh();
}

}  // namespace

void MeshRenderer::SetModel(const std::string& resourceName) {
    // Loading comes first: if it throws, the exception reaches the caller and the previous mesh
    // and names stay in place.
    mesh = resourceName.empty() ? nullptr : LoadModelMesh(resourceName);
    model = loadedModel = resourceName;
    loadFailed = false;
    VisualChanges::Mark();
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> value) {
    mesh = std::move(value);
    model.clear();
    loadedModel.clear();
    loadFailed = false;
    VisualChanges::Mark();
}

void MeshRenderer::Awake() {
    // Loads the model named in data now rather than in the middle of a frame's drawing; a
    // broken one is reported here, once.
    GetMesh();
}

const std::shared_ptr<const Mesh>& MeshRenderer::GetMesh() const {
    if (model != loadedModel && !loadFailed) {
        try {
            mesh = model.empty() ? nullptr : LoadModelMesh(model);
            loadedModel = model;
        } catch (const std::exception& error) {
            // Stops every later call from loading and logging again; SetModel or SetMesh clears
            // it.
            loadFailed = true;
            mesh = nullptr;
            Log::Error(std::string("MeshRenderer on \"") + GetObject().GetName() + "\": " + error.what());
        }
    }
    return mesh;
}

Bounds MeshRenderer::WorldBounds() const {
    const auto& drawn = GetMesh();
    if (!drawn) return {};
    // The morphed box also covers vertices that targets displace. Asking for bounds may itself
    // trigger the load.
    return drawn->MorphedBounds().Transformed(GetTransform().LocalToWorld());
}

void MeshRenderer::Bind(ComponentRegistry& registry) {
    registry.Register<MeshRenderer>("MeshRenderer")
        .Field("model", &MeshRenderer::model)
        .Field("color", &MeshRenderer::color)
        .Field("castShadow", &MeshRenderer::castShadow);
}

}  // namespace Engine
