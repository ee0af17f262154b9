#pragma once
// ComponentRegistry: the component types that templates may name, with their fields.
// Each type is registered once, by name, in a static Bind of its own class; a module's list
// calls the Binds in order, a base before the types that inherit it:
//   void Car::Bind(ComponentRegistry& registry) {
//       registry.Register<Car>("Car").Inherit<ICar>().Field("speed", &Car::speed);
//   }
// A field is read with DataCodec<T> (numbers, texts, vectors, enumerations by name, lists), or,
// for Ref<T>, as {"ref": "<id>"}: the object or component with that id in the same template
// (for a component type, an object id means that object's first component of the type).
// A field is read once per template: its first spawn keeps what it read (see Templates), and
// later spawns set the kept value, or finish the read where it depends on the spawn.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "engine/assets/DataReader.h"
#include "engine/assets/TemplateRef.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace Engine {

class ComponentRegistry;

// The ids of one template spawn, for resolving references between its parts.
class SpawnContext {
public:
    explicit SpawnContext(const ComponentRegistry* registry = nullptr) : registry(registry) {}
    const ComponentRegistry* Registry() const { return registry; }
    // False when the id is taken already (by an object or a component).
    bool AddObject(const std::string& id, Object* object);
    bool AddComponent(const std::string& id, Component* component);
    Object* FindObject(const std::string& id) const;
    Component* FindComponent(const std::string& id) const;
    // Where each component of this spawn was written, for checks that name another's field; the
    // entry must outlive the context.
    void AddEntry(const Component* component, const DataReader& entry);
    const DataReader* EntryOf(const Component& component) const;

private:
    const ComponentRegistry* registry;
    std::map<std::string, Object*> objects;
    std::map<std::string, Component*> components;
    std::vector<std::pair<const Component*, const DataReader*>> entries;  // looked into only to name a fault
};

// The argument of an operation called by name from data (a button's handler, an animation event).
using MethodArgument = std::variant<std::monostate, bool, int, float, std::string>;

struct MethodBinding {
    std::string name;
    size_t argumentKind = 0;  // the MethodArgument alternative the operation takes
    std::function<void(Component&, const MethodArgument&)> call;
};

// An operation of a component, bound by name in data:
//   { "target": { "ref": "<component id>" }, "method": "RestartButton", "argument": true }
// The target may also be an object id with "component": "<type name>". Checked when spawned.
struct MethodCall {
    Ref<Component> target;
    MethodBinding binding;
    MethodArgument argument;

    bool IsBound() const { return static_cast<bool>(binding.call); }
    // Calls the operation if its target still lives; an error inside it is logged, not thrown.
    void Invoke() const;
};

template <typename F>
struct FieldReader {
    static F Read(const DataReader& r, const SpawnContext&) { return r.As<F>(); }
};

template <typename U>
struct FieldReader<Ref<U>> {
    static Ref<U> Read(const DataReader& r, const SpawnContext& context) { return Resolve(Id(r), r, context); }

    // The id the reference names; empty for null.
    static std::string Id(const DataReader& r) {
        if (r.IsNull()) return {};
        r.OnlyFields({"ref"});
        return r.Get<std::string>("ref");
    }
    // The object or component of this spawn that `id`, read from `r`, names.
    static Ref<U> Resolve(const std::string& id, const DataReader& r, const SpawnContext& context) {
        if (r.IsNull()) return {};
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

template <typename F>
struct IsRef : std::false_type {};
template <typename U>
struct IsRef<Ref<U>> : std::true_type {};

template <typename U>
struct FieldReader<std::vector<U>> {
    static std::vector<U> Read(const DataReader& r, const SpawnContext& context) {
        r.ExpectArray();
        std::vector<U> out;
        for (size_t i = 0; i < r.Size(); ++i) out.push_back(FieldReader<U>::Read(r.Element(i), context));
        return out;
    }
};

template <>
struct FieldReader<MethodCall> {
    static MethodCall Read(const DataReader& r, const SpawnContext& context);
};

// Field types whose value depends on their text alone: a template's first spawn reads them and
// later spawns copy the value. Every other type (references, sprites, sounds, templates named in
// a field) is read again at each spawn, as it may name what the spawn finds.
template <typename F>
struct ReadOnceField
    : std::bool_constant<std::is_arithmetic_v<F> || std::is_enum_v<F> || std::is_same_v<F, std::string>> {};
template <glm::length_t L, typename V, glm::qualifier Q>
struct ReadOnceField<glm::vec<L, V, Q>> : std::true_type {};
template <typename U>
struct ReadOnceField<std::vector<U>> : ReadOnceField<U> {};

// Sets a field, read from a template, on a component spawned from it.
using FieldSetter = std::function<void(Component&, const SpawnContext&)>;

struct FieldBinding {
    std::string name;
    // Reads the field of a template's first spawn; the setter sets it there and on every later
    // spawn, as a read at each of them would.
    std::function<FieldSetter(const DataReader&, const SpawnContext&)> prepare;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    uint32_t hookMask = 0;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldBinding> fields;
    std::vector<MethodBinding> methods;
    // Run on each spawned component of the type once its template's fields are all set, before
    // anything wakes; fails through the readers of the entries (empty: no check).
    std::function<void(const Component&, const DataReader& entry, const SpawnContext&)> check;

    const FieldBinding* FindField(const std::string& field) const;
    const MethodBinding* FindMethod(const std::string& method) const;
};

class ComponentRegistry;

// Inherit's error: `type` inherits `base`, which is not registered.
[[noreturn]] void FailUnregisteredBase(const ComponentType& type, const std::type_info& base);

template <typename T>
class ComponentTypeBuilder {
public:
    ComponentTypeBuilder(ComponentRegistry& registry, ComponentType& type) : registry(registry), type(type) {}

    template <typename F>
    ComponentTypeBuilder& Field(std::string name, F T::*member) {
        type.fields.push_back({std::move(name), [member](const DataReader& r, const SpawnContext& context) {
                                   return Prepare(member, r, context);
                               }});
        return *this;
    }
    // An operation that data may call by name: void() or void(bool | int | float | std::string).
    ComponentTypeBuilder& Method(std::string name, void (T::*method)()) {
        type.methods.push_back({std::move(name), 0, [method](Component& c, const MethodArgument&) {
                                    (dynamic_cast<T&>(c).*method)();
                                }});
        return *this;
    }
    template <typename A>
    ComponentTypeBuilder& Method(std::string name, void (T::*method)(A)) {
        using Arg = std::decay_t<A>;
        static_assert(std::is_same_v<Arg, bool> || std::is_same_v<Arg, int> || std::is_same_v<Arg, float> ||
                      std::is_same_v<Arg, std::string>);
        type.methods.push_back({std::move(name), MethodArgument(Arg{}).index(),
                                [method](Component& c, const MethodArgument& argument) {
                                    (dynamic_cast<T&>(c).*method)(std::get<Arg>(argument));
                                }});
        return *this;
    }
    // A check of what the template made that no single field can make (see ComponentType::check).
    ComponentTypeBuilder& Check(void (*check)(const T&, const DataReader& entry, const SpawnContext&)) {
        type.check = [check](const Component& component, const DataReader& entry, const SpawnContext& context) {
            check(dynamic_cast<const T&>(component), entry, context);
        };
        return *this;
    }
    // Takes the fields and operations of an already registered base type; a base not registered
    // yet is a DataError naming both.
    template <typename B>
    ComponentTypeBuilder& Inherit();

private:
    template <typename F>
    static FieldSetter Prepare(F T::*member, const DataReader& r, const SpawnContext& context) {
        if constexpr (ReadOnceField<F>::value) {
            return [member, value = FieldReader<F>::Read(r, context)](Component& component, const SpawnContext&) {
                dynamic_cast<T&>(component).*member = value;
            };
        } else if constexpr (IsRef<F>::value) {
            // The id once; what it names belongs to each spawn.
            return [member, r, id = FieldReader<F>::Id(r)](Component& component, const SpawnContext& spawn) {
                dynamic_cast<T&>(component).*member = FieldReader<F>::Resolve(id, r, spawn);
            };
        } else {
            return [member, r](Component& component, const SpawnContext& spawn) {
                dynamic_cast<T&>(component).*member = FieldReader<F>::Read(r, spawn);
            };
        }
    }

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
        // A name registered again replaces its old type, which nothing may find any more.
        if (auto old = byName.find(name); old != byName.end())
            if (auto found = byType.find(old->second->type); found != byType.end() && found->second == old->second.get())
                byType.erase(found);
        byName[name] = std::move(type);
        byType[typeid(T)] = &stored;
        ++version;
        return ComponentTypeBuilder<T>(*this, stored);
    }

    const ComponentType* Find(const std::string& name) const;
    const ComponentType* Find(std::type_index type) const;
    // The registered type of this component (its most derived class).
    const ComponentType* TypeOf(const Component& component) const { return Find(std::type_index(typeid(component))); }
    // Calls the operation of this name on every component of the object that has one (what an
    // animation event does); returns how many were called.
    int InvokeOnObject(Object& object, const std::string& method, const MethodArgument& argument = {}) const;
    std::vector<std::string> Names() const;

    // Changes whenever a type is registered: one registered again under its name replaces the
    // old, and what was kept of that (the templates' plans) is stale.
    uint64_t Version() const { return version; }

private:
    std::map<std::string, std::unique_ptr<ComponentType>> byName;
    std::map<std::type_index, ComponentType*> byType;
    uint64_t version = 0;
};

template <typename T>
template <typename B>
ComponentTypeBuilder<T>& ComponentTypeBuilder<T>::Inherit() {
    static_assert(std::is_base_of_v<B, T>);
    const ComponentType* base = registry.Find(std::type_index(typeid(B)));
    if (!base) FailUnregisteredBase(type, typeid(B));
    type.fields.insert(type.fields.end(), base->fields.begin(), base->fields.end());
    type.methods.insert(type.methods.end(), base->methods.begin(), base->methods.end());
    return *this;
}

}  // namespace Engine
