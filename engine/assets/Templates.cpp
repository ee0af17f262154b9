#include "engine/assets/Templates.h"

#include "engine/scene/Layers.h"

namespace Engine {
namespace {

// Nested templates deeper than this are taken for a cycle.
constexpr int MAX_TEMPLATE_DEPTH = 16;

const std::initializer_list<std::string_view> OBJECT_FIELDS = {
    "name", "id", "tag", "layer", "active", "position", "rotation", "scale", "components", "children",
    "preload"};  // a scene's folders that a scene load reads ahead
const std::initializer_list<std::string_view> OVERRIDE_FIELDS = {
    "template", "name", "tag", "layer", "active", "position", "rotation", "scale"};

}  // namespace

Object* Templates::Spawn(const std::string& templateName, Object* parent, const SpawnPlacement& placement) {
    scene.BeginConstruction();
    Object* root = nullptr;
    try {
        root = BuildTemplate(templateName, parent, nullptr, 0);
        if (placement.position) root->GetTransform().SetLocalPosition(*placement.position);
        if (placement.rotation) root->GetTransform().SetLocalRotation(*placement.rotation);
    } catch (...) {
        scene.EndConstruction(nullptr);
        if (root) scene.DestroyImmediate(root);
        throw;
    }
    scene.EndConstruction(root);
    return root;
}

Object* Templates::BuildTemplate(const std::string& templateName, Object* parent, const DataReader* overrides,
                                 int depth) {
    const std::string file = assets.DisplayName(templateName);
    if (depth > MAX_TEMPLATE_DEPTH)
        throw DataError(file, "", "templates nest too deep (a template that contains itself?)");
    auto json = assets.LoadJson(templateName);
    if (!json) throw DataError(file, "", "no such template");
    DataReader root(*json, file, {}, &assets);

    SpawnContext context(&registry);
    std::vector<PendingFields> pending;
    Object* object = BuildObject(root, parent, context, pending, depth);
    try {
        for (const auto& fields : pending) ApplyFields(fields, context);
        for (const auto& fields : pending)
            if (fields.type->check) fields.type->check(*fields.component, fields.node, context);
        if (overrides) ApplyObjectFields(*overrides, *object);
    } catch (...) {
        scene.DestroyImmediate(object);
        throw;
    }
    return object;
}

Object* Templates::BuildObject(const DataReader& node, Object* parent, SpawnContext& context,
                               std::vector<PendingFields>& pending, int depth) {
    node.ExpectObject();
    if (node.Has("template")) {
        node.OnlyFields(OVERRIDE_FIELDS);
        // Read as a reference, so that a missing template is named at this field.
        const TemplateRef nested = node.Get<TemplateRef>("template");
        if (!nested.IsSet()) node.Field("template").Fail("names no template");
        return BuildTemplate(nested.name, parent, &node, depth + 1);
    }
    node.OnlyFields(OBJECT_FIELDS);
    Object* object = scene.CreateObject(node.Get<std::string>("name"), parent);
    try {
        if (node.Has("id")) context.AddObject(node.Get<std::string>("id"), object, node.Field("id"));
        ApplyObjectFields(node, *object);
        node.ForEach("components", [&](const DataReader& entry) {
            entry.ExpectObject();
            const std::string typeName = entry.Get<std::string>("type");
            const ComponentType* type = registry.Find(typeName);
            if (!type) entry.Field("type").Fail("unknown component type \"" + typeName + "\"");
            if (!type->create) entry.Field("type").Fail("\"" + typeName + "\" is abstract and cannot be placed");
            Component* component = object->AddComponent(type->create(), type->hookMask);
            if (entry.Has("id")) context.AddComponent(entry.Get<std::string>("id"), component, entry.Field("id"));
            context.AddEntry(component, entry);
            if (entry.Has("enabled")) component->SetEnabled(entry.Get<bool>("enabled"));
            pending.push_back({component, type, entry});
        }, true);
        node.ForEach("children", [&](const DataReader& child) { BuildObject(child, object, context, pending, depth); },
                     true);
    } catch (...) {
        scene.DestroyImmediate(object);
        throw;
    }
    return object;
}

void Templates::ApplyObjectFields(const DataReader& node, Object& object) {
    Transform& transform = object.GetTransform();
    if (node.Has("name")) object.SetName(node.Get<std::string>("name"));
    if (node.Has("tag")) object.SetTag(node.Get<std::string>("tag"));
    if (node.Has("layer")) {
        const DataReader layer = node.Field("layer");
        if (layer.Node().is_string()) {
            const int index = Layers::NameToLayer(layer.As<std::string>());
            if (index < 0) layer.Fail("unknown layer \"" + layer.As<std::string>() + "\"");
            object.SetLayer(index);
        } else {
            const int index = layer.As<int>();
            if (index < 0 || index >= Layers::COUNT) layer.Fail("layer must be from 0 to 31");
            object.SetLayer(index);
        }
    }
    if (node.Has("position")) transform.SetLocalPosition(node.Get<Vec3>("position"));
    if (node.Has("rotation")) transform.SetLocalEulerAngles(node.Get<Vec3>("rotation"));
    if (node.Has("scale")) transform.SetLocalScale(node.Get<Vec3>("scale"));
    if (node.Has("active")) object.SetActive(node.Get<bool>("active"));
}

void Templates::ApplyFields(const PendingFields& pending, const SpawnContext& context) {
    const Json& entry = pending.node.Node();
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type" || key == "id" || key == "enabled") continue;
        const FieldBinding* binding = pending.type->FindField(key);
        const DataReader field = pending.node.Field(key);
        if (!binding) field.Fail("\"" + pending.type->name + "\" has no field of this name");
        binding->read(*pending.component, field, context);
    }
}

}  // namespace Engine
