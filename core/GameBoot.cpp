#include "core/GameBoot.h"

#include <memory>
#include <set>
#include <string>

#include "core/ErrorCard.h"
#include "core/GameComponents.h"
#include "core/GlobalSettings.h"
#include "core/SoundData.h"
#include "engine/assets/Assets.h"
#include "engine/assets/DataError.h"

namespace Quillmoor::Core {

namespace {

void RegisterOnce(Engine::App& app) {
    if (!app.GetRegistry().Find("GameBrain")) RegisterGameComponents(app.GetRegistry());
    ErrorCard::Watch(app);
}

// A scene that cannot be built at all leaves the player the error card, then the caller hears
// of it as before.
Engine::Object* SpawnScene(Engine::App& app, const char* scene) {
    try {
        return app.Spawn(Engine::TemplateRef{scene});
    } catch (const Engine::DataError& error) {
        ErrorCard::Show(error);
        throw;
    }
}

}  // namespace

Engine::Object* StartGame(Engine::App& app) {
    RegisterOnce(app);
    return SpawnScene(app, BOOT_SCENE);
}

Engine::Object* BootGame(Engine::App& app) {
    RegisterOnce(app);
    return SpawnScene(app, GAME_SCENE);
}

void ReadAhead(Engine::App& app, Engine::SceneLoad& load) {
    Engine::Assets& assets = app.GetAssets();
    // Read here, not through the settings holder: a broken file is for the game scene to report.
    std::shared_ptr<const GlobalSettings> settings;
    try {
        settings = assets.Load<GlobalSettings>(GlobalSettings::RESOURCE_NAME);
    } catch (const Engine::DataError&) {
        // No cars to read ahead.
    }
    if (settings) {
        std::set<std::string> cars;
        for (const auto* rows : {&settings->CarPrefabs, &settings->EmergencyCarPrefabs})
            for (const ::CarPrefabs& row : *rows)
                if (cars.insert(row.Prefab.name).second) load.Warm(row.Prefab.name);
    }
    for (const std::string& name : assets.List(Sounds::SoundData::SOUND_FOLDER))
        load.Prepare([&assets, name] { assets.Load<Sounds::SoundData>(name); });
}

}  // namespace Quillmoor::Core
