#pragma once
// PoolBrain: keeps pools of often spawned objects (the flying coins) for reuse, so that play
// neither builds nor destroys them. It comes up second at start-up, after the sound service, and
// loads one pool per definition of "PoolObject/Datas/" (see PoolObjectData), in file order.
//
// A copy is always in exactly one list of its pool: handed out (active) or waiting (passive,
// deactivated, under the pool manager). Waiting copies are handed out first in, first out; a new
// copy is made only when none waits and the pool may still grow. Giving a copy back puts it
// under the pool manager at local (0, 0, 0) with the template's rotation and scale.
// Misuse throws a PoolError (a fixed text followed by the pool's name, worded as the logs have
// always read, misspellings included) and changes nothing. A handed-out copy that is destroyed
// with its parent (the level, when it was handed out without a parent of its own) simply leaves
// its pool, which may then grow again.
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/Enums.h"
#include "core/Singleton.h"
#include "core/pool/PoolObjectData.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/time/Routine.h"

namespace Engine {
class ComponentRegistry;
}

namespace Quillmoor::Core::Pool {

class PoolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A component of a pooled object that wants to hear when its copy is handed out and taken back.
class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void OnPooled() = 0;
    virtual void OnSpawned() = 0;
};

class PoolBrain : public Helpers::Singleton<PoolBrain> {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    // Where the definitions live in the project; the run-time load goes by POOL_FOLDER.
    static constexpr const char* BasePath = "data/PoolObject/Datas/";
    static constexpr const char* POOL_FOLDER = "PoolObject/Datas/";

    class PoolObjectClass {
    public:
        explicit PoolObjectClass(std::shared_ptr<const PoolObjectData> data) : data(std::move(data)) {}

        std::shared_ptr<const PoolObjectData> data;
        std::vector<Engine::Ref<Engine::Object>> activeObjects;
        std::vector<Engine::Ref<Engine::Object>> passiveObjects;

        // Copies that still exist, handed out and waiting together.
        int TotalCount() const;
        bool IsFullCapacity() const { return data->isLimited && TotalCount() >= data->maxCount; }

    private:
        friend class PoolBrain;
        // The template's root rotation and scale, taken from the first copy as it was built.
        Engine::Quat prefabRotation = Engine::IdentityQuat();
        Engine::Vec3 prefabScale{1.0f};
        bool prefabKnown = false;
    };

    std::vector<PoolObjectClass> pools;

    // Called once by GameBrain at start-up. Without any definition the pool manager switches
    // its own object off and every later request finds no pool.
    void InitializeBrain();

    // A copy from the named pool, active. Without a parent it hangs under the current level.
    Engine::Object* SpawnObject(Enum_PoolObject targetPoolName);
    // ... under `parent`, keeping its world placement.
    Engine::Object* SpawnObject(Enum_PoolObject targetPoolName, Engine::Transform& parent);
    // ... under the current level, at this world position (and rotation).
    Engine::Object* SpawnObject(Enum_PoolObject targetPoolName, const Engine::Vec3& position);
    Engine::Object* SpawnObject(Enum_PoolObject targetPoolName, const Engine::Vec3& position,
                                const Engine::Quat& rotation);

    // Gives a handed-out copy back to its pool.
    void DestroyObject(Enum_PoolObject poolName, Engine::Object* targetObject);
    // Checks at once, then gives it back after `time` seconds of game time (checking again).
    void DestroyObject(Enum_PoolObject poolName, Engine::Object* targetObject, float time);
    void DestroyAllObjects();
    void DestroyAllObjectsByPool(Enum_PoolObject poolName);

private:
    void SpawnPoolObject(PoolObjectClass& pool, int spawnCount);
    Engine::Object* SpawnPoolObject(PoolObjectClass& pool);
    PoolObjectClass* FindPool(Enum_PoolObject name);
    PoolObjectClass& RequirePool(Enum_PoolObject name);
    PoolObjectClass& CheckActive(Enum_PoolObject name, Engine::Object* target);
    Engine::Object* TakeCopy(Enum_PoolObject name);
    void PassiveToActive(PoolObjectClass& pool, Engine::Object& target);
    void ActiveToPassive(PoolObjectClass& pool, Engine::Object& target);
    void ReturnAll(PoolObjectClass& pool);
    Engine::Routine DestroyObjectTimer(Enum_PoolObject poolName, Engine::Ref<Engine::Object> targetObject, float time);
};

}  // namespace Quillmoor::Core::Pool
