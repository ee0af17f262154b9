#pragma once
// CarTemplates: the board's way to the car template rows of "Global Settings": finding the row
// of a colour and level, and spawning a car into a slot with both links set.
#include <string>

#include "board/CarSlot.h"
#include "board/ICar.h"
#include "core/CarPrefabs.h"
#include "core/Enums.h"

namespace Quillmoor::Core {
struct GlobalSettings;
}

namespace GAME::Scripts {

struct CarTemplates {
    // The settings (null when the file is missing) and their file as messages name it.
    static const Quillmoor::Core::GlobalSettings* Settings();
    static std::string SettingsFile();

    // The first CarPrefabs row of this level and colour, or null.
    static const ::CarPrefabs* FindCarRow(Enum_CarType type, Enum_CarColor color);

    // "CarPrefabs[i]" or "EmergencyCarPrefabs[i]": where the settings hold this row.
    static std::string RowField(const ::CarPrefabs& row);

    // Spawns the template as the slot's child (the template's placement is taken as local to
    // the slot) and returns its car. A template without a car on its root throws a DataError
    // naming the row in the settings file.
    static ICar* SpawnInSlot(const ::CarPrefabs& row, CarSlot& slot);
    // SpawnInSlot, then the slot holds the car and the car knows its slot.
    static ICar* PlaceInSlot(const ::CarPrefabs& row, CarSlot& slot);

    static std::string Describe(Enum_CarColor color, Enum_CarType type);
};

}  // namespace GAME::Scripts
