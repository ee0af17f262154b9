#pragma once
// ComponentRegistry: the component types that templates may name, with their fields.
// Each type is registered once, by name:
//   registry.Register<LevelBrain>("LevelBrain");
//   registry.Register<Car>("Car").Inherit<ICar>().Field("speed", &Car::speed);
// A field is read with DataCodec<T> (numbers, texts, vectors, enumerations by name, lists), or,
// for Ref<T>, as {"ref": "<id>"}: the object or component with that id in the same template
// (for a component type, an object id means that object's first component of the type).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/assets/DataReader.h"
#include "engine/assets/TemplateRef.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace Engine {

// The ids of one template spawn, for resolving references between its parts.
class SpawnContext {
public:
    void AddObject(const std::string& id, Object* object, const DataReader& at);
    void AddComponent(const std::string& id, Component* component, const DataReader& at);
    Object* FindObject(const std::string& id) const;
    Component* FindComponent(const std::string& id) const;

private:
    std::map<std::string, Object*> objects;
    std::map<std::string, Component*> components;
};

template <typename F>
struct FieldReader {
    static F Read(const DataReader& r, const SpawnContext&) { return r.As<F>(); }
};

template <typename U>
struct FieldReader<Ref<U>> {
    static Ref<U> Read(const DataReader& r, const SpawnContext& context) {
        if (r.IsNull()) return {};
        r.OnlyFields({"ref"});
        const std::string id = r.Get<std::string>("ref");
        if constexpr (std::is_same_v<U, Object>) {
            if (Object* object = context.FindObject(id)) return Ref<Object>(object);
            if (Component* component = context.FindComponent(id)) return Ref<Object>(&component->GetObject());
            r.Fail("no object with id \"" + id + "\" in this template");
        } else {
            if (Component* component = context.FindComponent(id)) {
                if (auto* match = dynamic_cast<U*>(component)) return Ref<U>(match);
                r.Fail("the component \"" + id + "\" is not of the field's type");
            }
            if (Object* object = context.FindObject(id)) {
                if (U* match = object->GetComponent<U>()) return Ref<U>(match);
                r.Fail("the object \"" + id + "\" has no component of the field's type");
            }
            r.Fail("no object or component with id \"" + id + "\" in this template");
        }
    }
};

template <typename U>
struct FieldReader<std::vector<U>> {
    static std::vector<U> Read(const DataReader& r, const SpawnContext& context) {
        r.ExpectArray();
        std::vector<U> out;
        for (size_t i = 0; i < r.Size(); ++i) out.push_back(FieldReader<U>::Read(r.Element(i), context));
        return out;
    }
};

struct FieldBinding {
    std::string name;
    std::function<void(Component&, const DataReader&, const SpawnContext&)> read;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    uint32_t hookMask = 0;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldBinding> fields;

    const FieldBinding* FindField(const std::string& field) const;
};

class ComponentRegistry;

template <typename T>
class ComponentTypeBuilder {
public:
    ComponentTypeBuilder(ComponentRegistry& registry, ComponentType& type) : registry(registry), type(type) {}

    template <typename F>
    ComponentTypeBuilder& Field(std::string name, F T::*member) {
        type.fields.push_back({std::move(name), [member](Component& component, const DataReader& r,
                                                         const SpawnContext& context) {
                                   dynamic_cast<T&>(component).*member = FieldReader<F>::Read(r, context);
                               }});
        return *this;
    }
    // Takes the fields of an already registered base type.
    template <typename B>
    ComponentTypeBuilder& Inherit();

private:
    ComponentRegistry& registry;
    ComponentType& type;
};

class ComponentRegistry {
public:
    template <typename T>
    ComponentTypeBuilder<T> Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        auto type = std::make_unique<ComponentType>();
        type->name = name;
        type->type = typeid(T);
        type->hookMask = HookMaskOf<T>();
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            type->create = [] { return std::unique_ptr<Component>(new T()); };
        ComponentType& stored = *type;
        byName[name] = std::move(type);
        byType[typeid(T)] = &stored;
        return ComponentTypeBuilder<T>(*this, stored);
    }

    const ComponentType* Find(const std::string& name) const;
    const ComponentType* Find(std::type_index type) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, std::unique_ptr<ComponentType>> byName;
    std::map<std::type_index, ComponentType*> byType;
};

template <typename T>
template <typename B>
ComponentTypeBuilder<T>& ComponentTypeBuilder<T>::Inherit() {
    static_assert(std::is_base_of_v<B, T>);
    if (const ComponentType* base = registry.Find(std::type_index(typeid(B))))
        type.fields.insert(type.fields.end(), base->fields.begin(), base->fields.end());
    return *this;
}

}  // namespace Engine
