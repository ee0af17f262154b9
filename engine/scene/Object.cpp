/*
 * Carries activation through the object tree and wakes components as they become active. SetActive
 * and a parent's change both end in RefreshActivation, which updates the object, then its
 * components, then its children; Attach wakes a new component by the same WakeComponent.
 */
#include "engine/scene/Object.h"

#include "engine/scene/RoutineRunner.h"
#include "engine/scene/Scene.h"

namespace Engine {

Object::Object(Scene& scene, std::string name) : scene(scene), name(std::move(name)) {}

Object::~Object() {
    // Children first, then our own components, so nothing outlives what it hangs from.
    children.clear();
    ForgetLookups();
    components.clear();
}

void Object::SetActive(bool value) {
    if (activeSelf == value) return;
    activeSelf = value;
    RefreshActivation(parent ? parent->activeInHierarchy : true);
}

void Object::RefreshActivation(bool parentActive) {
    const bool now = parentActive && activeSelf;
    // A child switched off itself stays inactive when its parent wakes (true && false), so the
    // walk ends here for its whole subtree.
    if (now == activeInHierarchy) return;
    activeInHierarchy = now;
    scene.NoteActivation();
    if (!scene.IsConstructing() && !destroyed) {
        // Hooks may add components and make the vector reallocate, so the loop goes by index and
        // reads the size anew.
        for (size_t i = 0; i < components.size(); ++i) {
            Component& component = *components[i];
            if (component.markedDestroyed) continue;
            if (now) {
                WakeComponent(component);
            } else if (component.enableNotified) {
                component.enableNotified = false;
                scene.routines.StopAll(component);
                scene.Invoke(component, &Component::OnDisable, "OnDisable");
            }
        }
    }
    for (size_t i = 0; i < children.size(); ++i) children[i]->RefreshActivation(activeInHierarchy);
}

void Object::WakeComponent(Component& component) {
    if (scene.IsConstructing() || !activeInHierarchy || component.markedDestroyed) return;
    if (!component.awoken) {
        // Set before the call, so a nested wake from inside Awake does not run it again.
        component.awoken = true;
        scene.NoteActivation();
        scene.Invoke(component, &Component::Awake, "Awake");
    }
    // Awake may have disabled or destroyed the component or deactivated the object, so the state
    // is tested again.
    if (component.enabled && !component.enableNotified && activeInHierarchy && !component.markedDestroyed) {
        component.enableNotified = true;
        scene.Invoke(component, &Component::OnEnable, "OnEnable");
    }
}

void Object::Attach(std::unique_ptr<Component> component, uint32_t hookMask) {
    Component& added = *component;
    added.owner = this;
    added.hookMask = hookMask;
    components.push_back(std::move(component));
    // A remembered null for this type may no longer be true.
    ForgetLookups();
    scene.Register(added);
    WakeComponent(added);
}

Object* Object::FindInChildren(std::string_view childName) {
    if (name == childName) return this;
    for (const auto& child : children)
        if (Object* found = child->FindInChildren(childName)) return found;
    return nullptr;
}

}  // namespace Engine
