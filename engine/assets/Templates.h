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
//
// A template's file is read at its first spawn, which keeps what it read: the tree, the
// component types and the fields' values (the board fills a level with hundreds of cars from a
// few templates). Later spawns build the same tree from that and read again only the fields
// that depend on the spawn (see ReadOnceField). A file is not looked at again once read, as
// Assets keeps it; registering a component type or field forgets what was kept.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    struct ObjectFields;
    struct ComponentPlan;
    struct ObjectPlan;
    struct TemplatePlan;
    struct Pending {
        Component* component;
        ComponentPlan* plan;
    };

    Object* SpawnTemplate(const std::string& templateName, Object* parent, int depth,
                          std::shared_ptr<TemplatePlan>& plan);
    // The first spawn: reads the file as it builds, into a plan kept once the spawn succeeds.
    Object* ReadTemplate(const std::string& templateName, Object* parent, int depth, std::shared_ptr<TemplatePlan>& plan);
    Object* ReadObject(const DataReader& node, Object* parent, SpawnContext& context, std::vector<Pending>& pending,
                       int depth, ObjectPlan& plan);
    // A later spawn, from the plan.
    Object* BuildTemplate(TemplatePlan& plan, Object* parent);
    Object* BuildObject(ObjectPlan& plan, Object* parent, SpawnContext& context, std::vector<Pending>& pending);

    Component* AddComponent(Object& object, ComponentPlan& part, SpawnContext& context);
    Object* LayOver(Object* nested, const ObjectFields& fields);
    // Sets the fields and runs the checks of a built tree; a fault takes the tree away.
    void FinishTree(Object& root, const std::vector<Pending>& pending, const SpawnContext& context, bool firstSpawn);

    Assets& assets;
    ComponentRegistry& registry;
    Scene& scene;
    std::map<std::string, std::shared_ptr<TemplatePlan>> plans;
    uint64_t plannedVersion = 0;  // the registry's version the plans were read with
};

}  // namespace Engine
