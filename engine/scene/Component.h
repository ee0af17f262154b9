#pragma once
// Component: behaviour attached to an Object. The scene calls its hooks:
//   Awake        once, when the object is first active (at spawn, or at its first activation)
//   OnEnable     each time it becomes active and enabled; OnDisable when it stops being so
//   Start        once, before its first FixedUpdate or Update
//   FixedUpdate  every fixed step; Update every frame; LateUpdate after the frame's updates
//   OnDestroy    when the destroy queue is flushed (or at DestroyImmediate), if it was awake
// Only the hooks a class overrides are scheduled (see HookMaskOf), so an empty hook costs nothing.
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Handle.h"
#include "engine/scene/RoutineRunner.h"

namespace Engine {

class Object;
class Transform;

enum HookBits : uint32_t {
    HOOK_FIXED_UPDATE = 1u << 0,
    HOOK_UPDATE = 1u << 1,
    HOOK_LATE_UPDATE = 1u << 2,
};

class Component : public Referable {
public:
    virtual ~Component() = default;

    Object& GetObject() const { return *owner; }
    Transform& GetTransform() const;

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Starts a routine owned by this component; it runs at once up to its first wait. It stops
    // when the component is destroyed or stops being active and enabled.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // The registered type name (or the C++ one) for messages.
    std::string TypeName() const;
    // The C++ name of a class, without its namespaces, for messages.
    static std::string TypeName(const std::type_info& type);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Object& other) {}

protected:
    Component() = default;

private:
    friend class Object;
    friend class Scene;

    Object* owner = nullptr;
    uint32_t hookMask = 0;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enableNotified = false;  // OnEnable ran and OnDisable has not yet
    bool markedDestroyed = false;
    bool tornDown = false;  // its destroy hooks have run (or are running)
};

// The scheduled hooks of T: a hook counts when T or a base between it and Component overrides it.
template <typename T>
constexpr uint32_t HookMaskOf() {
    uint32_t mask = 0;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= HOOK_FIXED_UPDATE;
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= HOOK_UPDATE;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= HOOK_LATE_UPDATE;
    return mask;
}

}  // namespace Engine
