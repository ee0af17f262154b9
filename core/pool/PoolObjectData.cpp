/*
 * Turns one pool's data asset into a PoolObjectData and reports a bad value on the field it
 * belongs to. The object's shape is checked first, then the fields are read, and the number ranges
 * are tested last.
 */
#include "core/pool/PoolObjectData.h"

#include "core/Enums.h"

namespace Quillmoor::Core::Pool {

PoolObjectData PoolObjectData::Read(const Engine::DataReader& r) {
    r.ExpectObject();
    // inWindowEditor has to stay in this list, since assets saved by the authoring tool carry it.
    r.OnlyFields({"poolName", "prefab", "spawnCount", "isLimited", "maxCount", "inWindowEditor"});
    PoolObjectData data;
    data.poolName = r.Get<std::string>("poolName");
    // The pool is asked for by member name; a name that is none would never be found.
    if (!Engine::EnumFromName<Enum_PoolObject>(data.poolName)) {
        std::string known;
        for (const auto& member : Engine::EnumMembers<Enum_PoolObject>())
            known += (known.empty() ? "" : ", ") + std::string(member.name);
        r.Field("poolName").Fail("\"" + data.poolName + "\" is no pool name (expected one of: " + known + ")");
    }
    data.prefab = r.Get<Engine::TemplateRef>("prefab");
    if (!data.prefab.IsSet()) r.Field("prefab").Fail("a pool needs a template to copy");
    data.spawnCount = r.Get<int>("spawnCount", 0);
    data.isLimited = r.Get<bool>("isLimited", false);
    data.maxCount = r.Get<int>("maxCount", 0);
    data.inWindowEditor = r.Get<bool>("inWindowEditor", false);
    if (data.spawnCount < 0) r.Field("spawnCount").Fail("must be 0 or more");
    // An unlimited pool may leave maxCount out; with isLimited true the default 0 is below 1 and
    // fails.
    if (data.isLimited && data.maxCount < 1) r.Field("maxCount").Fail("a limited pool must allow at least 1 copy");
    return data;
}

}  // namespace Quillmoor::Core::Pool
