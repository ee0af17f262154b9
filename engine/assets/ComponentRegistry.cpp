/*
 * Keeps the ids of one template spawn, and looks up and calls component operations by name. An
 * operation is reached in two ways. A MethodCall read from data has its target, name and argument
 * kind checked at the read, so Invoke only has to see whether the target still lives.
 * InvokeOnObject searches by name at the moment of the call. Bad data in the first throws a
 * DataError, while the second logs and goes on. References resolve only against ids already in the
 * SpawnContext, so objects and components must be added before the fields that name them are read.
 */
#include "engine/assets/ComponentRegistry.h"

#include <exception>

#include "engine/assets/DataError.h"
#include "engine/core/Log.h"

namespace Engine {

// Objects and components share one set of ids: each Add looks in the other map, and emplace
// refuses a repeat in its own. Once a component holds "door", AddObject("door", ...) returns false
// and changes nothing.
bool SpawnContext::AddObject(const std::string& id, Object* object) {
    if (components.count(id)) return false;
    return objects.emplace(id, object).second;
}

bool SpawnContext::AddComponent(const std::string& id, Component* component) {
    if (objects.count(id)) return false;
    return components.emplace(id, component).second;
}

Object* SpawnContext::FindObject(const std::string& id) const {
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : it->second;
}

Component* SpawnContext::FindComponent(const std::string& id) const {
    auto it = components.find(id);
    return it == components.end() ? nullptr : it->second;
}

void SpawnContext::AddEntry(const Component* component, const DataReader& entry) { entries.emplace_back(component, &entry); }

// Matches by address alone; null for a component that was never given an entry.
const DataReader* SpawnContext::EntryOf(const Component& component) const {
    for (const auto& [spawned, entry] : entries)
        if (spawned == &component) return entry;
    return nullptr;
}

// The empty field drops the path from the message, which then reads: component type "Car":
// inherits ...
void FailUnregisteredBase(const ComponentType& type, const std::type_info& base) {
    throw DataError("component type \"" + type.name + "\"", "",
                    "inherits " + Component::TypeName(base) + ", which is not registered yet: bind the base first");
}

// The first binding of a name wins, in the order the builder added them; after an Inherit placed
// first, that is the base's. The pointer leads into the vector, so binding another field may
// invalidate it.
const FieldBinding* ComponentType::FindField(const std::string& field) const {
    for (const auto& binding : fields)
        if (binding.name == field) return &binding;
    return nullptr;
}

const MethodBinding* ComponentType::FindMethod(const std::string& method) const {
    for (const auto& binding : methods)
        if (binding.name == method) return &binding;
    return nullptr;
}

namespace {

// The order must follow the alternatives of MethodArgument, since the kind is the variant's index.
const char* ArgumentKindName(size_t kind) {
    static const char* names[] = {"nothing", "true or false", "an integer", "a number", "a text"};
    return kind < 5 ? names[kind] : "?";
}

// Each case yields the alternative with the index `kind`, which the bound call then takes out with
// std::get. An operation on reals given 2 in data therefore holds 2.0f, not an int.
MethodArgument ReadArgument(const DataReader& r, size_t kind) {
    switch (kind) {
        case 1: return r.As<bool>();
        case 2: return r.As<int>();
        case 3: return r.As<float>();
        case 4: return r.As<std::string>();
        default: r.Fail("this operation takes no argument");
    }
}

}  // namespace

MethodCall FieldReader<MethodCall>::Read(const DataReader& r, const SpawnContext& context) {
    r.OnlyFields({"target", "component", "method", "argument"});
    const DataReader targetField = r.Field("target");
    targetField.OnlyFields({"ref"});
    const std::string id = targetField.Get<std::string>("ref");
    Component* target = context.FindComponent(id);
    if (!target) {
        Object* object = context.FindObject(id);
        if (!object) targetField.Fail("no object or component with id \"" + id + "\" in this template");
        if (!r.Has("component")) targetField.Fail("names an object: say which of its components with \"component\"");
        const std::string typeName = r.Get<std::string>("component");
        // TypeOf goes by the most derived class, so the name of a base type does not match here.
        for (const auto& component : object->Components())
            if (context.Registry() && context.Registry()->TypeOf(*component) &&
                context.Registry()->TypeOf(*component)->name == typeName)
                target = component.get();
        if (!target) r.Field("component").Fail("the object \"" + id + "\" has no " + typeName);
    }
    // Without a registry the type stays null, and the read ends in the "no operation" error below.
    const ComponentType* type = context.Registry() ? context.Registry()->TypeOf(*target) : nullptr;
    const std::string method = r.Get<std::string>("method");
    const MethodBinding* binding = type ? type->FindMethod(method) : nullptr;
    if (!binding)
        r.Field("method").Fail("\"" + (type ? type->name : target->TypeName()) + "\" has no operation named \"" +
                               method + "\"");
    // The binding is copied, so the call does not depend on the ComponentType, which a later
    // registration under the same name would destroy.
    MethodCall call{Ref<Component>(target), *binding, {}};
    if (binding->argumentKind != 0) {
        if (!r.Has("argument"))
            r.Fail("the operation \"" + method + "\" takes " + ArgumentKindName(binding->argumentKind) +
                   " as \"argument\"");
        call.argument = ReadArgument(r.Field("argument"), binding->argumentKind);
    } else if (r.Has("argument")) {
        r.Field("argument").Fail("the operation \"" + method + "\" takes no argument");
    }
    return call;
}

void MethodCall::Invoke() const {
    Component* component = target.Get();
    // A target that is gone, or a MethodCall that was never bound, makes this a quiet no-op.
    if (!component || !binding.call) return;
    try {
        binding.call(*component, argument);
    } catch (const std::exception& error) {
        Log::Error(binding.name + " of " + component->TypeName() + " failed: " + error.what());
    }
}

namespace {

// The argument as the operation takes it: a whole number also serves an operation on reals.
bool FitArgument(const MethodArgument& given, size_t kind, MethodArgument& out) {
    // An operation without an argument accepts any call and drops what was given, whereas a
    // MethodCall in data with a needless argument is refused.
    if (kind == 0) {
        out = {};
        return true;
    }
    if (given.index() == kind) {
        out = given;
        return true;
    }
    // Converted because std::get<float> would throw on a variant holding an int: 2 becomes 2.0f. A
    // real is not turned into an integer.
    if (kind == MethodArgument(0.0f).index() && std::holds_alternative<int>(given)) {
        out = static_cast<float>(std::get<int>(given));
        return true;
    }
    return false;
}

}  // namespace

int ComponentRegistry::InvokeOnObject(Object& object, const std::string& method, const MethodArgument& argument) const {
    int called = 0;
    // By handle: an operation may destroy components of this object.
    std::vector<Ref<Component>> components;
    for (const auto& component : object.Components()) components.emplace_back(component.get());
    for (const auto& ref : components) {
        // Null when an earlier operation in this loop destroyed the component; it is then skipped
        // through the null type and binding.
        Component* component = ref.Get();
        const ComponentType* type = component ? TypeOf(*component) : nullptr;
        const MethodBinding* binding = type ? type->FindMethod(method) : nullptr;
        if (!binding) continue;
        // Counted as soon as the name is found, so refused arguments and operations that throw are
        // included.
        ++called;
        MethodArgument fitted;
        if (!FitArgument(argument, binding->argumentKind, fitted)) {
            Log::Error(method + " of " + type->name + " on '" + object.GetName() + "' takes " +
                       ArgumentKindName(binding->argumentKind) + ", and the call gave none of that kind");
            continue;
        }
        try {
            binding->call(*component, fitted);
        } catch (const std::exception& error) {
            Log::Error(method + " of " + type->name + " on '" + object.GetName() + "' failed: " + error.what());
        }
    }
    return called;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second.get();
}

// Looks for the exact type: a derived class that was not registered itself is not found through
// its base.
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
