/*
 * Finds car template rows in the global settings and spawns them as children of slots, naming the
 * exact row when a template is unusable. PlaceInSlot links car and slot itself; the level fill
 * calls SpawnInSlot and hands the car to the board model instead.
 */
#include "board/CarTemplates.h"

#include "core/GlobalSettings.h"
#include "core/GlobalSettingsHolder.h"
#include "engine/app/App.h"
#include "engine/assets/Assets.h"
#include "engine/assets/DataError.h"
#include "engine/core/EnumInfo.h"
#include "engine/scene/Scene.h"

namespace GAME::Scripts {

const Quillmoor::Core::GlobalSettings* CarTemplates::Settings() { return GlobalSettingsHolder::GlobalSettings(); }

std::string CarTemplates::SettingsFile() {
    return Engine::App::Current().GetAssets().DisplayName(Quillmoor::Core::GlobalSettings::RESOURCE_NAME);
}

// The result points into the settings' own list, which RowField relies on.
const ::CarPrefabs* CarTemplates::FindCarRow(Enum_CarType type, Enum_CarColor color) {
    const Quillmoor::Core::GlobalSettings* settings = Settings();
    if (!settings) return nullptr;
    for (const ::CarPrefabs& row : settings->CarPrefabs)
        if (row.CarType == type && row.CarColor == color) return &row;
    return nullptr;
}

std::string CarTemplates::RowField(const ::CarPrefabs& row) {
    if (const Quillmoor::Core::GlobalSettings* settings = Settings()) {
        // Rows are matched by address, so two equal rows keep their own index, while a copy of a
        // row gets the bare list name.
        for (size_t i = 0; i < settings->CarPrefabs.size(); ++i)
            if (&settings->CarPrefabs[i] == &row) return "CarPrefabs[" + std::to_string(i) + "]";
        for (size_t i = 0; i < settings->EmergencyCarPrefabs.size(); ++i)
            if (&settings->EmergencyCarPrefabs[i] == &row) return "EmergencyCarPrefabs[" + std::to_string(i) + "]";
    }
    return "CarPrefabs";
}

ICar* CarTemplates::SpawnInSlot(const ::CarPrefabs& row, CarSlot& slot) {
    Engine::App& app = Engine::App::Current();
    Engine::Object* spawned = app.Spawn(row.Prefab, &slot.GetObject());
    ICar* car = spawned->GetComponent<ICar>();
    if (!car) {
        // The object already hangs under the slot; without this it would stay there after the
        // throw.
        app.GetScene().DestroyImmediate(spawned);
        throw Engine::DataError(SettingsFile(), RowField(row) + ".Prefab",
                                "the template \"" + row.Prefab.name + "\" has no car component on its root");
    }
    return car;
}

ICar* CarTemplates::PlaceInSlot(const ::CarPrefabs& row, CarSlot& slot) {
    ICar* car = SpawnInSlot(row, slot);
    // Expects an empty slot: the link is overwritten without a look at an earlier car.
    slot.myCar = car;
    car->mySlot = &slot;
    return car;
}

std::string CarTemplates::Describe(Enum_CarColor color, Enum_CarType type) {
    return std::string(Engine::EnumName(color)) + " " + std::string(Engine::EnumName(type));
}

}  // namespace GAME::Scripts
