/*
 * Lends out copies of templates and takes them back by moving them between the two lists of their
 * pool. InitializeBrain has to run first, because it fills `pools`, which later requests search by
 * name. A request goes through TakeCopy to PassiveToActive, and a return ends in ActiveToPassive;
 * these two alone move a copy from one list to the other. The lists hold Refs, which read as empty
 * once their object is destroyed, so handing out and returning in bulk prune them first.
 */
#include "core/pool/PoolBrain.h"

// Sections: start-up, handing out, giving back.
#include <algorithm>
#include <string>

#include "core/LevelBrain.h"
#include "engine/app/App.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Log.h"

namespace Quillmoor::Core::Pool {
namespace {

using Engine::Object;
using Engine::Ref;

std::string NameOf(Enum_PoolObject name) { return std::string(Engine::EnumName(name)); }

// A null target is refused before the search, since it would otherwise match the Ref of a
// destroyed copy.
bool Contains(const std::vector<Ref<Object>>& list, const Object* target) {
    return target && std::any_of(list.begin(), list.end(), [&](const Ref<Object>& entry) { return entry.Get() == target; });
}

// The target must be in the list, because erasing at end() is undefined; callers test with
// Contains first. The order of the other entries is kept.
void Remove(std::vector<Ref<Object>>& list, const Object* target) {
    list.erase(std::find_if(list.begin(), list.end(), [&](const Ref<Object>& entry) { return entry.Get() == target; }));
}

// Copies destroyed from outside (with a level) leave their pool.
void Prune(std::vector<Ref<Object>>& list) {
    std::erase_if(list, [](const Ref<Object>& entry) { return !entry; });
}

}  // namespace

int PoolBrain::PoolObjectClass::TotalCount() const {
    // Destroyed copies can stay listed until the next Prune, so only live entries count towards
    // the limit.
    auto alive = [](const Ref<Object>& entry) { return static_cast<bool>(entry); };
    return static_cast<int>(std::count_if(activeObjects.begin(), activeObjects.end(), alive) +
                            std::count_if(passiveObjects.begin(), passiveObjects.end(), alive));
}

// --- Start-up --------------------------------------------------------------------------------

void PoolBrain::InitializeBrain() {
    Engine::Log::Debug("[PoolBrain] InitializeBrain");
    const auto definitions = Engine::App::Current().GetAssets().LoadAll<PoolObjectData>(POOL_FOLDER);
    if (definitions.empty()) {
        GetObject().SetActive(false);
        Engine::Log::Warning("[PoolBrain] PoolObjectData not found. PoolBrain disabled.");
        return;
    }
    for (const auto& definition : definitions) {
        PoolObjectClass pool(definition);
        // The copies are made while the pool is still a local, which then moves into `pools` with
        // its lists filled.
        if (definition->spawnCount >= 1) SpawnPoolObject(pool, definition->spawnCount);
        pools.push_back(std::move(pool));
    }
}

// The start-up copies: all of them, whatever the limit says.
void PoolBrain::SpawnPoolObject(PoolObjectClass& pool, int spawnCount) {
    // A new copy comes back as it was built, so it has to be switched off here. OnPooled is not
    // called for these copies.
    for (int i = 0; i < spawnCount; ++i) SpawnPoolObject(pool)->SetActive(false);
}

Object* PoolBrain::SpawnPoolObject(PoolObjectClass& pool) {
    Object* copy = Engine::App::Current().Spawn(pool.data->prefab, &GetObject());
    // The first copy is measured right after it is built, before any user can turn or scale it.
    // ActiveToPassive puts these values back on every return.
    if (!pool.prefabKnown) {
        pool.prefabRotation = copy->GetTransform().LocalRotation();
        pool.prefabScale = copy->GetTransform().LocalScale();
        pool.prefabKnown = true;
    }
    // Even a copy that is about to be handed out starts in the passive list, because
    // PassiveToActive accepts it only from there.
    pool.passiveObjects.emplace_back(copy);
    return copy;
}

// Pools are matched by text: the enum member's name must equal the definition's poolName exactly.
PoolBrain::PoolObjectClass* PoolBrain::FindPool(Enum_PoolObject name) {
    const std::string_view wanted = Engine::EnumName(name);
    for (PoolObjectClass& pool : pools)
        if (pool.data->poolName == wanted) return &pool;
    return nullptr;
}

PoolBrain::PoolObjectClass& PoolBrain::RequirePool(Enum_PoolObject name) {
    PoolObjectClass* pool = FindPool(name);
    if (!pool) throw PoolError("[PoolBrain] Target Pool cant find with name : " + NameOf(name));
    return *pool;
}

// --- Handing out -----------------------------------------------------------------------------

Object* PoolBrain::TakeCopy(Enum_PoolObject name) {
    PoolObjectClass& pool = RequirePool(name);
    // Without pruning, front() could be a destroyed copy, and the dereference below would hit
    // null.
    Prune(pool.passiveObjects);
    Prune(pool.activeObjects);
    Object* copy = nullptr;
    if (!pool.passiveObjects.empty()) copy = pool.passiveObjects.front().Get();
    else if (!pool.IsFullCapacity()) copy = SpawnPoolObject(pool);
    else throw PoolError("[PoolBrain] Target pool alredy reached full capacity : " + NameOf(name));
    PassiveToActive(pool, *copy);
    return copy;
}

Object* PoolBrain::SpawnObject(Enum_PoolObject targetPoolName) { return TakeCopy(targetPoolName); }

// In this overload and the two below, TakeCopy has already called OnSpawned when the parent or
// position is set, so a component can't read its final place in that hook.
Object* PoolBrain::SpawnObject(Enum_PoolObject targetPoolName, Engine::Transform& parent) {
    Object* copy = TakeCopy(targetPoolName);
    copy->GetTransform().SetParent(&parent, true);
    return copy;
}

Object* PoolBrain::SpawnObject(Enum_PoolObject targetPoolName, const Engine::Vec3& position) {
    Object* copy = TakeCopy(targetPoolName);
    copy->GetTransform().SetPosition(position);
    return copy;
}

Object* PoolBrain::SpawnObject(Enum_PoolObject targetPoolName, const Engine::Vec3& position,
                               const Engine::Quat& rotation) {
    Object* copy = TakeCopy(targetPoolName);
    copy->GetTransform().SetPosition(position);
    copy->GetTransform().SetRotation(rotation);
    return copy;
}

void PoolBrain::PassiveToActive(PoolObjectClass& pool, Object& target) {
    if (!Contains(pool.passiveObjects, &target))
        throw PoolError("[PoolBrain] TargetObject is not in this pool. : " + pool.data->poolName);
    Remove(pool.passiveObjects, &target);
    pool.activeObjects.emplace_back(&target);
    // Stays null when there is no LevelBrain or no current level, and the copy is then given no
    // parent.
    Engine::Transform* level = nullptr;
    if (auto* levels = Level::LevelBrain::Instance())
        if (Object* current = levels->currentLevelObject.Get()) level = &current->GetTransform();
    target.GetTransform().SetParent(level, true);
    // The copy is switched on before OnSpawned, and ActiveToPassive calls OnPooled before
    // switching it off, so neither hook follows a switch-off made here.
    target.SetActive(true);
    if (auto* poolable = target.GetComponent<IPoolable>()) poolable->OnSpawned();
}

// --- Giving back -----------------------------------------------------------------------------

PoolBrain::PoolObjectClass& PoolBrain::CheckActive(Enum_PoolObject name, Object* target) {
    // A null target fails here too, as Contains never finds null.
    PoolObjectClass& pool = RequirePool(name);
    if (!Contains(pool.activeObjects, target))
        throw PoolError("[PoolBrain] Target Object is not in this pools active list : " + NameOf(name));
    return pool;
}

void PoolBrain::DestroyObject(Enum_PoolObject poolName, Object* targetObject) {
    PoolObjectClass& pool = CheckActive(poolName, targetObject);
    ActiveToPassive(pool, *targetObject);
}

void PoolBrain::DestroyObject(Enum_PoolObject poolName, Object* targetObject, float time) {
    // A wrong request throws to the caller here rather than later, inside the routine.
    CheckActive(poolName, targetObject);
    StartRoutine(DestroyObjectTimer(poolName, Ref<Object>(targetObject), time));
}

// The parameters are taken by value because the routine goes on after the caller has returned. The
// Ref, unlike a raw pointer, shows whether the copy was destroyed during the wait.
Engine::Routine PoolBrain::DestroyObjectTimer(Enum_PoolObject poolName, Ref<Object> targetObject, float time) {
    co_await Engine::Wait(time);
    // Checked again: the copy may have been given back (or destroyed) in the meantime.
    DestroyObject(poolName, targetObject.Get());
}

void PoolBrain::DestroyAllObjects() {
    for (PoolObjectClass& pool : pools) ReturnAll(pool);
}

// An unknown pool throws here, while DestroyAllObjects simply does nothing when there are no
// pools.
void PoolBrain::DestroyAllObjectsByPool(Enum_PoolObject poolName) { ReturnAll(RequirePool(poolName)); }

void PoolBrain::ReturnAll(PoolObjectClass& pool) {
    Prune(pool.activeObjects);
    // ActiveToPassive erases from activeObjects, which would invalidate a loop running over that
    // list, so the loop runs over a copy of it.
    const std::vector<Ref<Object>> snapshot = pool.activeObjects;
    for (const Ref<Object>& entry : snapshot)
        if (Object* copy = entry.Get()) ActiveToPassive(pool, *copy);
}

void PoolBrain::ActiveToPassive(PoolObjectClass& pool, Object& target) {
    if (!Contains(pool.activeObjects, &target))
        throw PoolError("[PoolBrain] TargetObject is not in this pool. : " + pool.data->poolName);
    Remove(pool.activeObjects, &target);
    // Added at the back, while TakeCopy takes from the front: if A and B wait and C comes back, A
    // is still the next one out.
    pool.passiveObjects.emplace_back(&target);
    Engine::Transform& transform = target.GetTransform();
    // The parent is set first because the local position and scale below are relative to it. The
    // world placement kept by this call is then overwritten.
    transform.SetParent(&GetTransform(), true);
    transform.SetLocalPosition(Engine::Vec3(0.0f));
    transform.SetRotation(pool.prefabRotation);
    transform.SetLocalScale(pool.prefabScale);
    if (auto* poolable = target.GetComponent<IPoolable>()) poolable->OnPooled();
    target.SetActive(false);
}

void PoolBrain::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<PoolBrain>("PoolBrain");
}

}  // namespace Quillmoor::Core::Pool
