#pragma once
// Scene: the root objects, the hook schedule and the destroy queue.
//
// Hook passes (called by the app's Frame(), see App.h for the order) walk a snapshot of their
// list, by handle, so objects spawned or destroyed during a pass never break it: a component
// made during a pass waits for the next one, a destroyed one is skipped.
// Destroy marks an object and everything below it (Refs read null from then on) and queues it;
// FlushDestroyed, once per frame after the late updates, runs OnDisable/OnDestroy and frees them.
#include <exception>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/scene/Object.h"

namespace Engine {

class RoutineRunner;

class Scene {
public:
    explicit Scene(RoutineRunner& routines) : routines(routines) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Object* CreateObject(std::string name, Object* parent = nullptr);
    void Destroy(Object* object);
    void Destroy(Component* component);
    void DestroyImmediate(Object* object);
    // Destroys every object now (the app's end).
    void Clear();

    const std::vector<std::unique_ptr<Object>>& Roots() const { return roots; }
    size_t ObjectCount() const;

    // The first component of type T, in creation order, on an object active in the hierarchy.
    template <typename T>
    T* FindObjectOfType() const {
        for (Handle handle : allComponents)
            if (auto* component = Resolve(handle))
                if (component->owner->ActiveInHierarchy())
                    if (auto* match = dynamic_cast<T*>(component)) return match;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (Handle handle : ComponentsOfType<T>())
            if (auto* component = Resolve(handle))
                if (component->owner->ActiveInHierarchy()) out.push_back(dynamic_cast<T*>(component));
        return out;
    }
    // Depth-first over the roots; inactive objects are not found.
    Object* Find(std::string_view name) const;

    // Raised after a hook or a scene load threw and the error was logged, with what was thrown:
    // the game may show the player what broke. The frame goes on either way.
    Event<const std::exception&> OnFault;

    // Templates build a whole tree before anything in it wakes: between these two calls new
    // components are not woken; EndConstruction wakes the tree under `root`.
    void BeginConstruction() { ++constructionDepth; }
    void EndConstruction(Object* root);
    bool IsConstructing() const { return constructionDepth > 0; }

    // Frame passes.
    void RunFixedUpdates();
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void FlushDestroyed();
    // OnTriggerEnter(other) on each active, enabled component of `target`, errors logged. Once
    // either object is destroyed (a hook may do it), the remaining calls are dropped.
    void SendTriggerEnter(Object& target, Object& other);

    RoutineRunner& Routines() { return routines; }

private:
    friend class Object;
    friend class Component;
    friend class Transform;

    static Component* Resolve(Handle handle) { return static_cast<Component*>(HandleTable::Resolve(handle)); }
    // The components of type T in creation order, found again only after components were added
    // or dropped: the renderer asks for its renderers every frame, among thousands of others.
    template <typename T>
    const std::vector<Handle>& ComponentsOfType() const {
        OfType& found = componentsOfType[std::type_index(typeid(T))];
        if (found.serial != componentSerial) {
            found.handles.clear();
            for (Handle handle : allComponents)
                if (dynamic_cast<T*>(Resolve(handle))) found.handles.push_back(handle);
            found.serial = componentSerial;
        }
        return found.handles;
    }
    void Register(Component& component);
    void RunPass(std::vector<Handle>& list, void (Component::*hook)(), const char* hookName);
    void MarkDestroyed(Object& object);
    void RemoveQueuedBelow(Object& object);
    void RunDestroyHooks(Object& object);
    void RunDestroyHooks(Component& component);
    void Free(Object& object);
    void Invoke(Component& component, void (Component::*hook)(), const char* hookName);
    // Something that decides whether a waiting component may start changed (a component woke or
    // was enabled, an object's activity in the hierarchy changed).
    void NoteActivation() { ++activationSerial; }
    template <typename F>
    void Guarded(Component& component, const char* hookName, F&& call);

    RoutineRunner& routines;
    std::vector<std::unique_ptr<Object>> roots;
    std::vector<Handle> allComponents;
    uint64_t componentSerial = 0;  // counts the changes of allComponents
    struct OfType {
        uint64_t serial = ~uint64_t(0);
        std::vector<Handle> handles;
    };
    mutable std::unordered_map<std::type_index, OfType> componentsOfType;
    std::vector<Handle> fixedUpdates, updates, lateUpdates, pendingStarts;
    std::vector<Handle> snapshot;
    // Components that could not start yet (asleep, disabled or inactive), oldest first. They are
    // looked at again only after an activation change, not every frame.
    std::vector<Handle> waitingStarts;
    std::vector<Handle> startBatch;  // RunStarts' working list
    uint64_t activationSerial = 0;
    uint64_t waitingCheckedAt = 0;  // activationSerial when the waiting ones were last looked at
    std::vector<Object*> objectQueue;
    std::vector<Component*> componentQueue;
    int constructionDepth = 0;
    bool needsCompaction = false;
};

}  // namespace Engine
