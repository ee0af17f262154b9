// A pool's definition: the text as the one file of "PoolObject/Datas/", loaded by the pool
// manager at start-up as the game loads it (its start-up copies made), then each pool's copies
// handed out and given back.
#include "core/pool/PoolBrain.h"
#include "engine/assets/DataError.h"
#include "engine/core/EnumInfo.h"
#include "fuzz/FuzzTarget.h"

namespace {

using Quillmoor::Core::Pool::PoolBrain;
using Quillmoor::Core::Pool::PoolError;

constexpr const char* DEFINITION = "PoolObject/Datas/CoinImage";

void HandOutAndBack(PoolBrain& brain) {
    for (const auto& member : Engine::EnumMembers<Enum_PoolObject>()) {
        try {
            Engine::Object* first = brain.SpawnObject(member.value);
            Engine::Object* second = brain.SpawnObject(member.value, Engine::Vec3(1.0f, 0.0f, 2.0f));
            brain.DestroyObject(member.value, first);
            brain.DestroyObject(member.value, second, 0.05f);
        } catch (const PoolError&) {
            // A full or missing pool: the game's own message for it.
        }
    }
}

void PoolData(std::string_view input) {
    Fuzz::WriteData(DEFINITION, input);
    auto app = Fuzz::MakeGameApp();
    Engine::Object* manager = app->GetScene().CreateObject("PoolBrain");
    PoolBrain* brain = manager->AddComponent<PoolBrain>();
    try {
        brain->InitializeBrain();
    } catch (const Engine::DataError&) {
        return;
    }
    HandOutAndBack(*brain);
    app->Step(6);
    brain->DestroyAllObjects();
}

}  // namespace

SG_FUZZ_TARGET(pool_data, PoolData);
