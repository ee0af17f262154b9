/*
 * Keeps the object tree and calls the components' hooks. Register enters a component's handle in
 * the lists its hook mask asks for and in the queue for Start; RunStarts sets `started`, which
 * RunPass demands before an update hook. Hook calls go through Guarded, so a throw ends one call
 * and not the pass. Destroy only marks and queues raw pointers; FlushDestroyed later runs the
 * destroy hooks, frees the memory and then drops the dead handles from the lists.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/RoutineRunner.h"

namespace Engine {

// Clearing stops routines through `routines`, so the RoutineRunner must outlive the scene.
Scene::~Scene() { Clear(); }

Object* Scene::CreateObject(std::string name, Object* parent) {
    auto object = std::unique_ptr<Object>(new Object(*this, std::move(name)));
    Object* raw = object.get();
    if (parent) {
        raw->parent = parent;
        raw->activeInHierarchy = parent->activeInHierarchy;
        parent->children.push_back(std::move(object));
    } else {
        roots.push_back(std::move(object));
    }
    return raw;
}

size_t Scene::ObjectCount() const {
    size_t count = 0;
    auto visit = [&count](auto& self, const Object& object) -> void {
        ++count;
        for (const auto& child : object.children) self(self, *child);
    };
    for (const auto& root : roots) visit(visit, *root);
    return count;
}

// An object is tested before its children, and one root's whole tree before the next root: a deep
// match under the first root wins over the second root itself.
Object* Scene::Find(std::string_view name) const {
    auto visit = [&name](auto& self, Object& object) -> Object* {
        if (!object.activeInHierarchy || object.destroyed) return nullptr;
        if (object.name == name) return &object;
        for (const auto& child : object.children)
            if (Object* found = self(self, *child)) return found;
        return nullptr;
    };
    for (const auto& root : roots)
        if (Object* found = visit(visit, *root)) return found;
    return nullptr;
}

void Scene::Register(Component& component) {
    const Handle handle = component.GetHandle();
    allComponents.push_back(handle);
    ++componentSerial;
    pendingStarts.push_back(handle);
    if (component.hookMask & HOOK_FIXED_UPDATE) fixedUpdates.push_back(handle);
    if (component.hookMask & HOOK_UPDATE) updates.push_back(handle);
    if (component.hookMask & HOOK_LATE_UPDATE) lateUpdates.push_back(handle);
}

// Constructions may nest, and only the outermost end wakes anything: from a depth of 2, the inner
// call goes to 1 and returns, the outer one reaches 0 and wakes its tree. An inner tree must hang
// under the outer root to be woken with it.
void Scene::EndConstruction(Object* root) {
    if (constructionDepth > 0) --constructionDepth;
    if (constructionDepth > 0 || !root) return;
    auto wake = [&](auto& self, Object& object) -> void {
        if (!object.activeInHierarchy || object.destroyed) return;
        // By index, with the size read again each turn: waking may add components or children,
        // which would invalidate iterators.
        for (size_t i = 0; i < object.components.size(); ++i) object.WakeComponent(*object.components[i]);
        for (size_t i = 0; i < object.children.size(); ++i) self(self, *object.children[i]);
    };
    wake(wake, *root);
}

// Runs one hook and stops what it throws. OnFault carries a std::exception, so a throw of another
// type is logged but not raised.
template <typename F>
void Scene::Guarded(Component& component, const char* hookName, F&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        Log::Error(std::string(hookName) + " of " + component.TypeName() + " on '" + component.owner->name +
                   "' failed: " + error.what());
        OnFault.Raise(error);
    } catch (...) {
        Log::Error(std::string(hookName) + " of " + component.TypeName() + " on '" + component.owner->name +
                   "' failed with an unknown error");
    }
}

void Scene::Invoke(Component& component, void (Component::*hook)(), const char* hookName) {
    Guarded(component, hookName, [&] { (component.*hook)(); });
}

void Scene::SendTriggerEnter(Object& target, Object& other) {
    const Handle targetHandle = target.GetHandle();
    const Handle otherHandle = other.GetHandle();
    // By handle: a hook may add or destroy components, or free either object at once.
    std::vector<Handle> receivers;
    receivers.reserve(target.components.size());
    for (const auto& component : target.components) receivers.push_back(component->GetHandle());
    for (Handle handle : receivers) {
        // Asked again before each call, because the hook before it may have freed either object
        // and both are held by plain reference.
        if (!HandleTable::IsAlive(targetHandle) || !HandleTable::IsAlive(otherHandle)) return;
        Component* component = Resolve(handle);
        // Needs `awoken`, not `started`: a trigger may reach a component before its Start.
        if (!component || !component->awoken || !component->IsActiveAndEnabled()) continue;
        Guarded(*component, "OnTriggerEnter", [&] { component->OnTriggerEnter(other); });
    }
}

// Walks a copy, since a hook may register components and so grow `list`. The passes share the
// `snapshot` buffer, so a hook must not run another pass: that would refill the vector being
// walked.
void Scene::RunPass(std::vector<Handle>& list, void (Component::*hook)(), const char* hookName) {
    snapshot.assign(list.begin(), list.end());
    for (Handle handle : snapshot) {
        Component* component = Resolve(handle);
        if (!component || !component->started || !component->IsActiveAndEnabled()) continue;
        Invoke(*component, hook, hookName);
    }
}

void Scene::RunFixedUpdates() { RunPass(fixedUpdates, &Component::FixedUpdate, "FixedUpdate"); }
void Scene::RunUpdates() { RunPass(updates, &Component::Update, "Update"); }
void Scene::RunLateUpdates() { RunPass(lateUpdates, &Component::LateUpdate, "LateUpdate"); }

void Scene::RunStarts() {
    // Without an activation change since they were last looked at, none of the waiting ones can
    // start: they stay out of the pass.
    const bool recheck = !waitingStarts.empty() && activationSerial != waitingCheckedAt;
    if (pendingStarts.empty() && !recheck) return;
    // Noted before the Start hooks run: if the serial is 7 here and a Start enables something,
    // making it 8, the next call finds 8 != 7 and looks at the waiting ones again.
    waitingCheckedAt = activationSerial;
    // The lists are members so that the frames of a settled scene allocate nothing. The waiting
    // ones go first, in the order they came.
    startBatch.clear();
    // The swap leaves waitingStarts empty, so the loop below can refill it while it walks
    // startBatch.
    if (recheck) startBatch.swap(waitingStarts);
    startBatch.insert(startBatch.end(), pendingStarts.begin(), pendingStarts.end());
    pendingStarts.clear();
    for (Handle handle : startBatch) {
        Component* component = Resolve(handle);
        if (!component || component->started) continue;
        if (!component->awoken || !component->IsActiveAndEnabled()) {
            waitingStarts.push_back(handle);
            continue;
        }
        // Set before the call, so a Start that throws is not tried again and the component still
        // gets its updates.
        component->started = true;
        Invoke(*component, &Component::Start, "Start");
    }
    // Components made during this pass are in pendingStarts: they start next frame.
    startBatch.clear();
}

// Retires the handles of the whole subtree at once but frees nothing, so the raw pointers in the
// queues still work until the flush.
void Scene::MarkDestroyed(Object& object) {
    object.destroyed = true;
    object.ForgetLookups();
    for (auto& component : object.components) {
        component->markedDestroyed = true;
        component->RetireHandle();
    }
    object.RetireHandle();
    for (auto& child : object.children) MarkDestroyed(*child);
    needsCompaction = true;
}

// Freeing an object frees what is below it, so a queue entry left behind would dangle. The walk
// starts at the candidate, so `object` itself counts as below. It reads parent links and has to
// run before Free.
void Scene::RemoveQueuedBelow(Object& object) {
    auto below = [&object](const Object* candidate) {
        for (const Object* up = candidate; up; up = up->parent)
            if (up == &object) return true;
        return false;
    };
    std::erase_if(objectQueue, below);
    std::erase_if(componentQueue, [&](Component* component) { return below(component->owner); });
}

void Scene::Destroy(Object* object) {
    if (!object || object->destroyed) return;
    MarkDestroyed(*object);
    RemoveQueuedBelow(*object);
    objectQueue.push_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || component->markedDestroyed) return;
    component->markedDestroyed = true;
    component->owner->ForgetLookups();
    component->RetireHandle();
    componentQueue.push_back(component);
    needsCompaction = true;
}

void Scene::DestroyImmediate(Object* object) {
    if (!object) return;
    // Destroy hooks may ask for things already in a teardown: that teardown frees them. An object
    // with a teardown running below it cannot be freed under that hook, so it is queued instead.
    for (const Object* up = object; up; up = up->parent)
        if (up->tearingDown) return;
    auto tearingDownBelow = [](auto& self, const Object& at) -> bool {
        for (const auto& child : at.children)
            if (child->tearingDown || self(self, *child)) return true;
        return false;
    };
    if (tearingDownBelow(tearingDownBelow, *object)) {
        Destroy(object);
        return;
    }
    if (!object->destroyed) MarkDestroyed(*object);
    RemoveQueuedBelow(*object);
    // Set before the hooks, so that a hook asking to destroy this object or one below it at once
    // is turned away by the check above.
    object->tearingDown = true;
    RunDestroyHooks(*object);
    Free(*object);
}

// The flags decide which hooks are owed: OnDisable only if `enableNotified` is set, OnDestroy only
// if `awoken` is. `tornDown` keeps a component reached both from its own queue entry and through
// its object from getting them twice.
void Scene::RunDestroyHooks(Component& component) {
    if (component.tornDown) return;
    component.tornDown = true;
    if (component.enableNotified) {
        component.enableNotified = false;
        Invoke(component, &Component::OnDisable, "OnDisable");
    }
    // After OnDisable, so that a routine started there is stopped too.
    routines.StopAll(component);
    if (component.awoken) Invoke(component, &Component::OnDestroy, "OnDestroy");
}

void Scene::RunDestroyHooks(Object& object) {
    for (size_t i = 0; i < object.components.size(); ++i) RunDestroyHooks(*object.components[i]);
    for (size_t i = 0; i < object.children.size(); ++i) RunDestroyHooks(*object.children[i]);
}

// Erasing the owning pointer destroys the object with its components and children; `object` must
// not be used afterwards.
void Scene::Free(Object& object) {
    auto& siblings = object.parent ? object.parent->children : roots;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& child) { return child.get() == &object; });
    if (it != siblings.end()) siblings.erase(it);
}

void Scene::FlushDestroyed() {
    // One at a time from the live queues: hooks may destroy more, or free a queued object at once.
    while (!componentQueue.empty() || !objectQueue.empty()) {
        if (!componentQueue.empty()) {
            Component* component = componentQueue.front();
            componentQueue.erase(componentQueue.begin());
            Object* owner = component->owner;
            // Taken before the hooks, which may free the owner: the check below then compares
            // addresses without reading through the old pointer.
            const Handle ownerHandle = owner->GetHandle();
            RunDestroyHooks(*component);
            // If its hooks destroyed the owner, it goes with the owner.
            if (HandleTable::Resolve(ownerHandle) == owner) {
                std::erase_if(owner->components, [component](const auto& owned) { return owned.get() == component; });
                owner->ForgetLookups();
            }
            continue;
        }
        Object* object = objectQueue.front();
        objectQueue.erase(objectQueue.begin());
        object->tearingDown = true;
        RunDestroyHooks(*object);
        RemoveQueuedBelow(*object);  // whatever its hooks queued below it goes with it
        Free(*object);
    }
    // Until this point dead handles stay in the lists, where they resolve to null and are skipped.
    // The new serial makes the per-type lists be built again without them.
    if (needsCompaction) {
        needsCompaction = false;
        ++componentSerial;
        auto dead = [](Handle handle) { return !HandleTable::IsAlive(handle); };
        for (auto* list : {&allComponents, &fixedUpdates, &updates, &lateUpdates, &pendingStarts, &waitingStarts})
            std::erase_if(*list, dead);
    }
}

void Scene::Clear() {
    FlushDestroyed();
    while (!roots.empty()) DestroyImmediate(roots.back().get());
    // DestroyImmediate leaves dead handles in the lists, and hooks may have queued more: this
    // takes care of both.
    FlushDestroyed();
}

}  // namespace Engine
