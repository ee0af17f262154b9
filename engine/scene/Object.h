#pragma once
// Object: a node of the scene tree. It owns its children and its components; everyone else
// holds it through a Ref. Its Transform is part of it.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace Engine {

class Scene;

class Object final : public Referable {
public:
    ~Object();

    const std::string& GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& GetTag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }
    int GetLayer() const { return layer; }
    void SetLayer(int value) { layer = value; }

    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }
    Scene& GetScene() const { return scene; }
    Object* GetParent() const { return parent; }
    const std::vector<std::unique_ptr<Object>>& Children() const { return children; }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);
    // Marked by Destroy: Refs to it read null, and it goes at the end of the frame.
    bool IsDestroyed() const { return destroyed; }

    // Adds a component; on an active object it wakes at once (Awake, then OnEnable).
    template <typename T, typename... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = component.get();
        Attach(std::move(component), HookMaskOf<T>());
        return raw;
    }
    // Adds an already made component (the template spawner's way); `hookMask` from HookMaskOf.
    Component* AddComponent(std::unique_ptr<Component> component, uint32_t hookMask) {
        Component* raw = component.get();
        Attach(std::move(component), hookMask);
        return raw;
    }

    // The first component of type T on this object (enabled or not), or null. Answers are
    // remembered by type until the object's components change (one added, one destroyed).
    template <typename T>
    T* GetComponent() const {
        const std::type_info* type = &typeid(T);
        for (const Lookup& lookup : lookups)
            if (lookup.type == type) return static_cast<T*>(lookup.found);
        T* found = nullptr;
        for (const auto& component : components)
            if (!component->markedDestroyed)
                if (auto* match = dynamic_cast<T*>(component.get())) {
                    found = match;
                    break;
                }
        lookups.push_back({type, found});
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& component : components)
            if (!component->markedDestroyed)
                if (auto* match = dynamic_cast<T*>(component.get())) out.push_back(match);
        return out;
    }
    // Depth-first from this object; inactive objects only when includeInactive.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (const auto& child : children)
            if (T* found = child->template GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return;
        for (T* own : GetComponents<T>()) out.push_back(own);
        for (const auto& child : children) child->template GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // Depth-first search of the subtree (this object included) by name.
    Object* FindInChildren(std::string_view childName);

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    Object(Scene& scene, std::string name);
    void Attach(std::unique_ptr<Component> component, uint32_t hookMask);
    // Re-evaluates activeInHierarchy below a change and runs the enable/disable hooks.
    void RefreshActivation(bool parentActive);
    void WakeComponent(Component& component);
    // Called whenever `components` or a component's markedDestroyed changes.
    void ForgetLookups() { lookups.clear(); }

    Scene& scene;
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Transform transform{*this};
    Object* parent = nullptr;
    std::vector<std::unique_ptr<Object>> children;
    std::vector<std::unique_ptr<Component>> components;
    // GetComponent's answers: the type asked for and the match as a T* (null for none).
    struct Lookup {
        const std::type_info* type;
        void* found;
    };
    mutable std::vector<Lookup> lookups;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroyed = false;
    bool tearingDown = false;  // its destroy hooks are running; it is freed right after
};

}  // namespace Engine
