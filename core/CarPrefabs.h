#pragma once
// CarPrefabs: a row of the car template tables: the template of one colour and car level.
#include "core/Enums.h"
#include "engine/assets/DataReader.h"
#include "engine/assets/TemplateRef.h"

struct CarPrefabs {
    Engine::TemplateRef Prefab;
    Enum_CarColor CarColor = Enum_CarColor::Red;
    Enum_CarType CarType = Enum_CarType::Level1;

    static CarPrefabs Read(const Engine::DataReader& r);
};

// The emergency vehicle's rows have the same three fields.
struct EmergencyCarPrefabs : CarPrefabs {};

template <>
struct Engine::DataCodec<CarPrefabs> {
    static CarPrefabs Read(const DataReader& r) { return CarPrefabs::Read(r); }
};
