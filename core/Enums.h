#pragma once
// The game's enumerations. Their values are stored in data and preferences, so members keep
// their numbers; the EnumInfo lists give the names in declaration order.
#include "engine/core/EnumInfo.h"

#include <cstdint>

enum class Enum_CarColor : int32_t { Red = 0, Blue = 1, Green = 2, Yellow = 3 };
enum class Enum_CarType : int32_t { Emergency = 0, Level1 = 1, Level2 = 2, Level3 = 3, Level4 = 4 };
enum class Enum_UpgradeType : int32_t {
    Hospital = 0,
    PoliceStation = 1,
    FireDepartment = 2,
    Ambulance = 3,
    PoliceCar = 4,
    FireCar = 5,
    CoastGuard = 6,
    RoadService = 7,
    BloodBank = 8,
    RescueTruck = 9,
    TowTruck = 10,
    BloodVan = 11,
};
enum class Enum_Sounds : int32_t {
    HitCar = 0,
    AmbulanceMove = 1,
    Merge = 2,
    Ambiance = 3,
    AmbulanceLongMove = 4,
    Win = 5,
    Fail = 6,
    CarMove = 7,
    Star = 8,
};
enum class Enum_PoolObject : int32_t { CoinImage = 0 };
enum class Enum_LevelType : int32_t { Name = 0, Bonus = 1, Id = 2 };
enum class Enum_Tutorials : int32_t { TapToPlay = 0, Swerve = 1, TapAndHold = 2, SlingAndRelease = 3 };
enum class Enum_UITemplates : int32_t { Default = 0 };

namespace Engine {

template <>
struct EnumInfo<Enum_CarColor> {
    static constexpr EnumMember<Enum_CarColor> members[] = {
        {"Red", Enum_CarColor::Red},
        {"Blue", Enum_CarColor::Blue},
        {"Green", Enum_CarColor::Green},
        {"Yellow", Enum_CarColor::Yellow},
    };
};

template <>
struct EnumInfo<Enum_CarType> {
    static constexpr EnumMember<Enum_CarType> members[] = {
        {"Emergency", Enum_CarType::Emergency},
        {"Level1", Enum_CarType::Level1},
        {"Level2", Enum_CarType::Level2},
        {"Level3", Enum_CarType::Level3},
        {"Level4", Enum_CarType::Level4},
    };
};

template <>
struct EnumInfo<Enum_UpgradeType> {
    static constexpr EnumMember<Enum_UpgradeType> members[] = {
        {"Hospital", Enum_UpgradeType::Hospital},
        {"PoliceStation", Enum_UpgradeType::PoliceStation},
        {"FireDepartment", Enum_UpgradeType::FireDepartment},
        {"Ambulance", Enum_UpgradeType::Ambulance},
        {"PoliceCar", Enum_UpgradeType::PoliceCar},
        {"FireCar", Enum_UpgradeType::FireCar},
        {"CoastGuard", Enum_UpgradeType::CoastGuard},
        {"RoadService", Enum_UpgradeType::RoadService},
        {"BloodBank", Enum_UpgradeType::BloodBank},
        {"RescueTruck", Enum_UpgradeType::RescueTruck},
        {"TowTruck", Enum_UpgradeType::TowTruck},
        {"BloodVan", Enum_UpgradeType::BloodVan},
    };
};

template <>
struct EnumInfo<Enum_Sounds> {
    static constexpr EnumMember<Enum_Sounds> members[] = {
        {"HitCar", Enum_Sounds::HitCar},
        {"AmbulanceMove", Enum_Sounds::AmbulanceMove},
        {"Merge", Enum_Sounds::Merge},
        {"Ambiance", Enum_Sounds::Ambiance},
        {"AmbulanceLongMove", Enum_Sounds::AmbulanceLongMove},
        {"Win", Enum_Sounds::Win},
        {"Fail", Enum_Sounds::Fail},
        {"CarMove", Enum_Sounds::CarMove},
        {"Star", Enum_Sounds::Star},
    };
};

template <>
struct EnumInfo<Enum_PoolObject> {
    static constexpr EnumMember<Enum_PoolObject> members[] = {
        {"CoinImage", Enum_PoolObject::CoinImage},
    };
};

template <>
struct EnumInfo<Enum_LevelType> {
    static constexpr EnumMember<Enum_LevelType> members[] = {
        {"Name", Enum_LevelType::Name},
        {"Bonus", Enum_LevelType::Bonus},
        {"Id", Enum_LevelType::Id},
    };
};

template <>
struct EnumInfo<Enum_Tutorials> {
    static constexpr EnumMember<Enum_Tutorials> members[] = {
        {"TapToPlay", Enum_Tutorials::TapToPlay},
        {"Swerve", Enum_Tutorials::Swerve},
        {"TapAndHold", Enum_Tutorials::TapAndHold},
        {"SlingAndRelease", Enum_Tutorials::SlingAndRelease},
    };
};

template <>
struct EnumInfo<Enum_UITemplates> {
    static constexpr EnumMember<Enum_UITemplates> members[] = {
        {"Default", Enum_UITemplates::Default},
    };
};

}  // namespace Engine
