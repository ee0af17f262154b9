/*
 * Builds object trees from JSON templates in two ways: the first spawn walks the JSON, creating
 * objects and recording what it read in a plan, and later spawns replay that plan. Both ways
 * create a template's objects and components first, queueing the components as pending, and then
 * FinishTree sets their fields and runs the checks, so a field may refer to an id that stands
 * later in the file. A nested template goes through all of this by itself before the entry that
 * nests it lays its own values over the root. Spawn brackets the work between BeginConstruction
 * and EndConstruction.
 */
#include "engine/assets/Templates.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/scene/Layers.h"

namespace Engine {
namespace {

// Nested templates deeper than this are taken for a cycle.
constexpr int MAX_TEMPLATE_DEPTH = 16;

const std::initializer_list<std::string_view> OBJECT_FIELDS = {
    "name", "id", "tag", "layer", "active", "position", "rotation", "scale", "components", "children",
    "preload"};  // a scene's folders that a scene load reads ahead
// An entry that nests a template takes no "id", "components" or "children": it can rename, place
// or switch the nested root but add nothing to the tree.
const std::initializer_list<std::string_view> OVERRIDE_FIELDS = {
    "template", "name", "tag", "layer", "active", "position", "rotation", "scale"};

// Fails at the entry's "id" field, so the error points at the second use of the id and not at the
// whole entry.
[[noreturn]] void IdUsedTwice(const DataReader& entry, const std::string& id) {
    entry.Field("id").Fail("the id \"" + id + "\" is used twice");
}

}  // namespace

// What an object entry sets on its object, or lays over the root of the template it nests.
struct Templates::ObjectFields {
    // An empty optional means that the entry did not give the field, and Apply then leaves the
    // object's value alone. That is how an override changes just what it names.
    std::optional<std::string> name, tag;
    std::optional<int> layer;
    std::optional<Vec3> position, rotation, scale;
    std::optional<bool> active;

    static ObjectFields Read(const DataReader& node);
    void Apply(Object& object) const;
};

struct Templates::ComponentPlan {
    const ComponentType* type;
    DataReader entry;
    std::optional<std::string> id;
    std::optional<bool> enabled;
    std::vector<FieldSetter> fields;  // in the entry's order; complete once the first spawn is
};

struct Templates::ObjectPlan {
    std::string name;
    std::optional<std::string> id;
    ObjectFields fields;
    std::vector<ComponentPlan> components;
    std::vector<ObjectPlan> children;
    // An entry { "template": ... }: that template's plan, with `fields` laid over its root.
    std::shared_ptr<TemplatePlan> nested;
};

struct Templates::TemplatePlan {
    std::shared_ptr<const Json> document;  // what the plan's readers point into
    ObjectPlan root;
    int height = 0;  // the templates nested below, at the deepest

    // Counts template levels, not object levels: a child in the same file adds nothing, a nested
    // template adds one to its own height. If A nests B and B nests C, the heights are C 0, B 1
    // and A 2.
    static int HeightOf(const ObjectPlan& node) {
        int height = node.nested ? node.nested->height + 1 : 0;
        for (const ObjectPlan& child : node.children) height = std::max(height, HeightOf(child));
        return height;
    }
};

Templates::ObjectFields Templates::ObjectFields::Read(const DataReader& node) {
    ObjectFields fields;
    if (node.Has("name")) fields.name = node.Get<std::string>("name");
    if (node.Has("tag")) fields.tag = node.Get<std::string>("tag");
    if (node.Has("layer")) {
        // A layer may be given by name or by number; both end up as an index, so Apply needs no
        // lookup.
        const DataReader layer = node.Field("layer");
        if (layer.Node().is_string()) {
            const int index = Layers::NameToLayer(layer.As<std::string>());
            if (index < 0) layer.Fail("unknown layer \"" + layer.As<std::string>() + "\"");
            fields.layer = index;
        } else {
            const int index = layer.As<int>();
            if (index < 0 || index >= Layers::COUNT) layer.Fail("layer must be from 0 to 31");
            fields.layer = index;
        }
    }
    if (node.Has("position")) fields.position = node.Get<Vec3>("position");
    if (node.Has("rotation")) fields.rotation = node.Get<Vec3>("rotation");
    if (node.Has("scale")) fields.scale = node.Get<Vec3>("scale");
    if (node.Has("active")) fields.active = node.Get<bool>("active");
    return fields;
}

void Templates::ObjectFields::Apply(Object& object) const {
    Transform& transform = object.GetTransform();
    if (name) object.SetName(*name);
    if (tag) object.SetTag(*tag);
    if (layer) object.SetLayer(*layer);
    if (position) transform.SetLocalPosition(*position);
    if (rotation) transform.SetLocalEulerAngles(*rotation);
    if (scale) transform.SetLocalScale(*scale);
    if (active) object.SetActive(*active);
}

Object* Templates::Spawn(const std::string& templateName, Object* parent, const SpawnPlacement& placement) {
    // Plans hold pointers to component types and setters prepared from their field bindings, so
    // none is used across a change of the registry. Every file is planned anew at its next spawn.
    if (registry.Version() != plannedVersion) {
        plans.clear();
        plannedVersion = registry.Version();
    }
    scene.BeginConstruction();
    Object* root = nullptr;
    try {
        std::shared_ptr<TemplatePlan> plan;
        // The outermost template has depth 0. The plan handed back matters only to a nesting
        // entry, which keeps it; here it is dropped.
        root = SpawnTemplate(templateName, parent, 0, plan);
        // Applied after the template's own fields and its checks, so the caller's placement wins
        // over the position and rotation in the file.
        if (placement.position) root->GetTransform().SetLocalPosition(*placement.position);
        if (placement.rotation) root->GetTransform().SetLocalRotation(*placement.rotation);
    } catch (...) {
        // Construction must be ended on failure too, here with no root to hand over. The root is
        // still null if the spawn itself threw, since the failing step has already destroyed its
        // tree; it is set only if the placement threw.
        scene.EndConstruction(nullptr);
        if (root) scene.DestroyImmediate(root);
        throw;
    }
    scene.EndConstruction(root);
    return root;
}

// Reuses a plan only if its deepest nested template stays within the limit. With a limit of 16, a
// plan of height 3 is replayed at depth 13 (13 + 3 = 16); at depth 14 the sum is 17, so the files
// are walked again and ReadTemplate throws its error at the level that is too deep.
Object* Templates::SpawnTemplate(const std::string& templateName, Object* parent, int depth,
                                 std::shared_ptr<TemplatePlan>& plan) {
    // A kept plan serves where reading the file again would come through.
    if (auto it = plans.find(templateName); it != plans.end() && depth + it->second->height <= MAX_TEMPLATE_DEPTH) {
        plan = it->second;
        return BuildTemplate(*plan, parent);
    }
    return ReadTemplate(templateName, parent, depth, plan);
}

// --- The first spawn ----------------------------------------------------------------------------

Object* Templates::ReadTemplate(const std::string& templateName, Object* parent, int depth,
                                std::shared_ptr<TemplatePlan>& plan) {
    const std::string file = assets.DisplayName(templateName);
    if (depth > MAX_TEMPLATE_DEPTH)
        throw DataError(file, "", "templates nest too deep (a template that contains itself?)");
    auto json = assets.LoadJson(templateName);
    if (!json) throw DataError(file, "", "no such template");
    DataReader root(*json, file, {}, &assets);

    // The plan shares ownership of the JSON, because the readers kept in its component plans refer
    // into it on later spawns.
    auto read = std::make_shared<TemplatePlan>(TemplatePlan{json, {}});
    // Each spawned template has its own context, so ids need to be unique only within one file,
    // and two copies of a nested template do not clash.
    SpawnContext context(&registry);
    std::vector<Pending> pending;
    Object* object = ReadObject(root, parent, context, pending, depth, read->root);
    FinishTree(*object, pending, context, true);
    // The nested plans are complete by now, so their heights can be relied on.
    read->height = TemplatePlan::HeightOf(read->root);
    // Kept only once everything has succeeded; after a fault the next spawn reads the file again.
    // It also means that a template containing itself finds no plan of its own while it is being
    // read, and so recurses until the depth limit stops it.
    plans[templateName] = read;
    plan = read;
    return object;
}

// Creates the object for one entry and, by recursion, its children, filling the plan alongside.
// Component fields are left for FinishTree. On a fault each level destroys the object it made and
// rethrows, so the pending pointers to its components must not be used afterwards.
Object* Templates::ReadObject(const DataReader& node, Object* parent, SpawnContext& context,
                              std::vector<Pending>& pending, int depth, ObjectPlan& plan) {
    node.ExpectObject();
    if (node.Has("template")) {
        node.OnlyFields(OVERRIDE_FIELDS);
        // Read as a reference, so that a missing template is named at this field.
        const TemplateRef nested = node.Get<TemplateRef>("template");
        if (!nested.IsSet()) node.Field("template").Fail("names no template");
        // The nested tree comes back with its fields set and checked. Its plan goes into this
        // entry's plan, so a replay needs no lookup by name.
        Object* object = SpawnTemplate(nested.name, parent, depth + 1, plan.nested);
        try {
            plan.fields = ObjectFields::Read(node);
        } catch (...) {
            // The nested tree is already in the scene but has not been returned, so no caller
            // could remove it.
            scene.DestroyImmediate(object);
            throw;
        }
        return LayOver(object, plan.fields);
    }
    node.OnlyFields(OBJECT_FIELDS);
    plan.name = node.Get<std::string>("name");
    Object* object = scene.CreateObject(plan.name, parent);
    try {
        if (node.Has("id")) {
            plan.id = node.Get<std::string>("id");
            // Ids are entered while the tree is being built, so that all of them are known when
            // FinishTree sets the first field.
            if (!context.AddObject(*plan.id, object)) IdUsedTwice(node, *plan.id);
        }
        plan.fields = ObjectFields::Read(node);
        plan.fields.Apply(*object);
        // Sized first: the pending list points at the parts.
        plan.components.reserve(node.Has("components") ? node.Field("components").Size() : 0);
        node.ForEach("components", [&](const DataReader& entry) {
            entry.ExpectObject();
            const std::string typeName = entry.Get<std::string>("type");
            const ComponentType* type = registry.Find(typeName);
            if (!type) entry.Field("type").Fail("unknown component type \"" + typeName + "\"");
            if (!type->create) entry.Field("type").Fail("\"" + typeName + "\" is abstract and cannot be placed");
            ComponentPlan& part = plan.components.emplace_back(ComponentPlan{type, entry, {}, {}, {}});
            if (entry.Has("id")) part.id = entry.Get<std::string>("id");
            Component* component = AddComponent(*object, part, context);
            if (entry.Has("enabled")) {
                part.enabled = entry.Get<bool>("enabled");
                component->SetEnabled(*part.enabled);
            }
            // Both pointers are used after the whole tree has been walked: FinishTree sets the
            // component's fields and, on this first spawn, adds their setters to the part.
            pending.push_back({component, &part});
        }, true);
        plan.children.reserve(node.Has("children") ? node.Field("children").Size() : 0);
        node.ForEach("children", [&](const DataReader& child) {
            ReadObject(child, object, context, pending, depth, plan.children.emplace_back());
        }, true);
    } catch (...) {
        scene.DestroyImmediate(object);
        throw;
    }
    return object;
}

// --- Later spawns -------------------------------------------------------------------------------

Object* Templates::BuildTemplate(TemplatePlan& plan, Object* parent) {
    SpawnContext context(&registry);
    std::vector<Pending> pending;
    Object* object = BuildObject(plan.root, parent, context, pending);
    FinishTree(*object, pending, context, false);
    return object;
}

// Takes the same steps in the same order as ReadObject, but from the plan. Nested plans are built
// directly without a depth test, since SpawnTemplate has already compared the height of the whole
// plan with the limit.
Object* Templates::BuildObject(ObjectPlan& plan, Object* parent, SpawnContext& context, std::vector<Pending>& pending) {
    if (plan.nested) return LayOver(BuildTemplate(*plan.nested, parent), plan.fields);
    Object* object = scene.CreateObject(plan.name, parent);
    try {
        if (plan.id) context.AddObject(*plan.id, object);  // the first spawn found the ids apart
        plan.fields.Apply(*object);
        for (ComponentPlan& part : plan.components) {
            Component* component = AddComponent(*object, part, context);
            if (part.enabled) component->SetEnabled(*part.enabled);
            pending.push_back({component, &part});
        }
        for (ObjectPlan& child : plan.children) BuildObject(child, object, context, pending);
    } catch (...) {
        scene.DestroyImmediate(object);
        throw;
    }
    return object;
}

// --- Both ---------------------------------------------------------------------------------------

Component* Templates::AddComponent(Object& object, ComponentPlan& part, SpawnContext& context) {
    // Shared by both kinds of spawn. The component is attached to the object before its id is
    // checked, so a duplicate id is cleaned up along with the object by the caller's catch.
    Component* component = object.AddComponent(part.type->create(), part.type->hookMask);
    if (part.id && !context.AddComponent(*part.id, component)) IdUsedTwice(part.entry, *part.id);
    context.AddEntry(component, part.entry);
    return component;
}

Object* Templates::LayOver(Object* nested, const ObjectFields& fields) {
    // Runs after the nested template's own values were applied, so the overrides win; only the
    // root is touched.
    fields.Apply(*nested);
    return nested;
}

// Works in two passes over the pending components: all fields first, then all checks, so a check
// can look at other components of the template with their fields already set.
void Templates::FinishTree(Object& root, const std::vector<Pending>& pending, const SpawnContext& context,
                           bool firstSpawn) {
    try {
        for (const Pending& each : pending) {
            if (!firstSpawn) {
                // A replay runs the setters kept by the first spawn, in the same order, without
                // looking up any binding.
                for (const FieldSetter& set : each.plan->fields) set(*each.component, context);
                continue;
            }
            const Json& entry = each.plan->entry.Node();
            for (auto it = entry.begin(); it != entry.end(); ++it) {
                const std::string& key = it.key();
                // These keys belong to the entry itself and were used when the component was
                // created; any other key must be a field of the type.
                if (key == "type" || key == "id" || key == "enabled") continue;
                const FieldBinding* binding = each.plan->type->FindField(key);
                const DataReader field = each.plan->entry.Field(key);
                if (!binding) field.Fail("\"" + each.plan->type->name + "\" has no field of this name");
                // The setter is stored and then run at once, so the first spawn sets the field by
                // the same means as the later ones.
                const FieldSetter& set = each.plan->fields.emplace_back(binding->prepare(field, context));
                set(*each.component, context);
            }
        }
        // The checks run on every spawn, not just the first.
        for (const Pending& each : pending)
            if (each.plan->type->check) each.plan->type->check(*each.component, each.plan->entry, context);
    } catch (...) {
        // The exception keeps the root from being returned, so callers never hold it and cannot
        // destroy it a second time.
        scene.DestroyImmediate(&root);
        throw;
    }
}

}  // namespace Engine
