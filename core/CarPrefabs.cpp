/*
 * Reads one car row, accepting just its three fields and failing on the Prefab field when no
 * template is set.
 */
#include "core/CarPrefabs.h"

CarPrefabs CarPrefabs::Read(const Engine::DataReader& r) {
    r.OnlyFields({"Prefab", "CarColor", "CarType"});
    CarPrefabs row;
    row.Prefab = r.Get<Engine::TemplateRef>("Prefab");
    if (!row.Prefab.IsSet()) r.Field("Prefab").Fail("a car row needs a template");
    row.CarColor = r.Get<Enum_CarColor>("CarColor");
    row.CarType = r.Get<Enum_CarType>("CarType");
    return row;
}
