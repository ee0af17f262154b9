/*
 * Each enumeration is written once as a list macro, which SG_NAMED_ENUM takes along with the
 * type's name and its int32_t storage, so the members and their names come from one place.
 */
#pragma once
// The game's enumerations. Their values are stored in data and preferences, so members keep
// their numbers; each list gives a member's number and, in its order, its name (SG_NAMED_ENUM).
#include "engine/core/EnumInfo.h"

#include <cstdint>

// The list applies whatever macro it is given as X to each name and number pair. Numbers are
// written out, so moving an entry keeps its value; a new member needs a number not yet used in its
// list.
#define SG_CAR_COLORS(X) X(Red, 0) X(Blue, 1) X(Green, 2) X(Yellow, 3)
// The list is passed by name without arguments, so it expands when SG_NAMED_ENUM supplies its own
// X.
SG_NAMED_ENUM(Enum_CarColor, int32_t, SG_CAR_COLORS)

#define SG_CAR_TYPES(X) X(Emergency, 0) X(Level1, 1) X(Level2, 2) X(Level3, 3) X(Level4, 4)
SG_NAMED_ENUM(Enum_CarType, int32_t, SG_CAR_TYPES)

#define SG_UPGRADE_TYPES(X) \
    X(Hospital, 0)          \
    X(PoliceStation, 1)     \
    X(FireDepartment, 2)    \
    X(Ambulance, 3)         \
    X(PoliceCar, 4)         \
    X(FireCar, 5)           \
    X(CoastGuard, 6)        \
    X(RoadService, 7)       \
    X(BloodBank, 8)         \
    X(RescueTruck, 9)       \
    X(TowTruck, 10)         \
    X(BloodVan, 11)
SG_NAMED_ENUM(Enum_UpgradeType, int32_t, SG_UPGRADE_TYPES)

#define SG_SOUNDS(X)        \
    X(HitCar, 0)            \
    X(AmbulanceMove, 1)     \
    X(Merge, 2)             \
    X(Ambiance, 3)          \
    X(AmbulanceLongMove, 4) \
    X(Win, 5)               \
    X(Fail, 6)              \
    X(CarMove, 7)           \
    X(Star, 8)
SG_NAMED_ENUM(Enum_Sounds, int32_t, SG_SOUNDS)

#define SG_POOL_OBJECTS(X) X(CoinImage, 0)
SG_NAMED_ENUM(Enum_PoolObject, int32_t, SG_POOL_OBJECTS)

#define SG_LEVEL_TYPES(X) X(Name, 0) X(Bonus, 1) X(Id, 2)
SG_NAMED_ENUM(Enum_LevelType, int32_t, SG_LEVEL_TYPES)

#define SG_TUTORIALS(X) X(TapToPlay, 0) X(Swerve, 1) X(TapAndHold, 2) X(SlingAndRelease, 3)
SG_NAMED_ENUM(Enum_Tutorials, int32_t, SG_TUTORIALS)

#define SG_UI_TEMPLATES(X) X(Default, 0)
SG_NAMED_ENUM(Enum_UITemplates, int32_t, SG_UI_TEMPLATES)
