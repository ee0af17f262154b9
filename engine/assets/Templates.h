#pragma once
// Templates: spawning object trees from template files.
//
// A template file is one object:
//   { "name": "Level_1", "id": "root", "tag": "Untagged", "layer": 0, "active": true,
//     "position": [0, 0, 0], "rotation": [0, 0, 0] (Euler degrees), "scale": [1, 1, 1],
//     "components": [ { "type": "LevelSenario", "id": "scenario", "enabled": true, <fields> } ],
//     "children": [ <objects> ] }
// Only "name" is required. An object may instead be { "template": "<other template>", ... }:
// that template's tree, with this entry's name, placement, tag, layer and activity laid over it;
// its ids stay its own.
// The whole tree is built and its fields set before anything in it wakes, so Awake may rely on
// every reference inside the template; the checks of its component types run in between. A
// fault anywhere throws a DataError naming the file and the path of the field, and nothing of the
// tree is left in the scene.
#include <optional>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace Engine {

struct SpawnPlacement {
    std::optional<Vec3> position;  // local to the parent
    std::optional<Quat> rotation;
};

class Templates {
public:
    Templates(Assets& assets, ComponentRegistry& registry, Scene& scene)
        : assets(assets), registry(registry), scene(scene) {}

    Object* Spawn(const std::string& templateName, Object* parent = nullptr, const SpawnPlacement& placement = {});
    Object* Spawn(const TemplateRef& ref, Object* parent = nullptr, const SpawnPlacement& placement = {}) {
        return Spawn(ref.name, parent, placement);
    }

private:
    struct PendingFields {
        Component* component;
        const ComponentType* type;
        DataReader node;
    };
    Object* BuildTemplate(const std::string& templateName, Object* parent, const DataReader* overrides, int depth);
    Object* BuildObject(const DataReader& node, Object* parent, SpawnContext& context,
                        std::vector<PendingFields>& pending, int depth);
    void ApplyObjectFields(const DataReader& node, Object& object);
    void ApplyFields(const PendingFields& pending, const SpawnContext& context);

    Assets& assets;
    ComponentRegistry& registry;
    Scene& scene;
};

}  // namespace Engine
