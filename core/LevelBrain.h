#pragma once
// LevelBrain: loads, starts and replaces the current level.
// A level is spawned whole from its template at the world origin and destroyed at once when it
// is replaced. The level events come in this order when a level replaces another:
//   OnLevelBeforeDestroy, OnLevelDestroyed, OnLevelBeforeInitialize, OnLevelInitialized.
#include <memory>

#include "core/EventBrain.h"
#include "core/LevelData.h"
#include "core/LevelSettings.h"
#include "core/Singleton.h"

namespace Engine {
class ComponentRegistry;
}

namespace Quillmoor::Core::Level {

class LevelBrain : public Helpers::Singleton<LevelBrain> {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    std::shared_ptr<const LevelData> currentLevel;
    bool isLevelStarted = false;
    Engine::Ref<Engine::Object> currentLevelObject;

    EventBrain::LevelHandler OnLevelBeforeInitialize;
    EventBrain::LevelHandler OnLevelInitialized;
    EventBrain::LevelHandler OnLevelBeforeDestroy;
    EventBrain::LevelHandler OnLevelDestroyed;

    // Spawns the level at the stored level index (the game's start-up).
    void InitializeBrain();
    // Restart: respawn the current level if loadSameLevel, start it if start.
    void LoadSameLevel(bool loadSameLevel, bool start);
    // Moves on to the next level of the list (the first after the last) and stores the progress.
    void LoadNextLevel();
    // Starts the loaded level: the start event and the gameplay state. Once per load.
    void StartLevel();
    // Makes a level current without loading it.
    void SetLevel(std::shared_ptr<const LevelData> targetLevel);

private:
    const LevelSettings* _LevelSettings() const;
    void SpawnAwakeLevel(int levelId);
    void InitializeLevel();
    void DestroyLevel();
    std::shared_ptr<const LevelData> SetNextLevel();
};

}  // namespace Quillmoor::Core::Level
