#include "engine/assets/ComponentRegistry.h"

namespace Engine {

void SpawnContext::AddObject(const std::string& id, Object* object, const DataReader& at) {
    if (objects.count(id) || components.count(id)) at.Fail("the id \"" + id + "\" is used twice");
    objects[id] = object;
}

void SpawnContext::AddComponent(const std::string& id, Component* component, const DataReader& at) {
    if (objects.count(id) || components.count(id)) at.Fail("the id \"" + id + "\" is used twice");
    components[id] = component;
}

Object* SpawnContext::FindObject(const std::string& id) const {
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : it->second;
}

Component* SpawnContext::FindComponent(const std::string& id) const {
    auto it = components.find(id);
    return it == components.end() ? nullptr : it->second;
}

const FieldBinding* ComponentType::FindField(const std::string& field) const {
    for (const auto& binding : fields)
        if (binding.name == field) return &binding;
    return nullptr;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, type] : byName) names.push_back(name);
    return names;
}

}  // namespace Engine
