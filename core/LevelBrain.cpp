/*
 * Carries a level from the stored index to a spawned board and on to the next one. Start-up,
 * restart and advance all end in the same pair, DestroyLevel and then InitializeLevel, which work
 * from currentLevel and currentLevelObject. Loading only clears isLevelStarted; play begins with
 * StartLevel, which also puts GameBrain into the gameplay state.
 */
#include "core/LevelBrain.h"

#include <stdexcept>

#include "core/GameBrain.h"
#include "core/GlobalSettingsHolder.h"
#include "core/PrefsBrain.h"
#include "core/states/GamePlayState.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/Scene.h"
#include "engine/services/Analytics.h"

namespace Quillmoor::Core::Level {

const LevelSettings* LevelBrain::_LevelSettings() const { return GlobalSettingsHolder::LevelSettings(); }

void LevelBrain::InitializeBrain() {
    Engine::Log::Debug("[LevelBrain] InitializeBrain");
    const LevelSettings* settings = _LevelSettings();
    if (!settings) throw std::runtime_error("[LevelBrain] Level Settings not found");
    // Progress from a damaged store or a longer level list is put right before it shows.
    SpawnAwakeLevel(PrefsBrain::RepairLevelProgress(static_cast<int>(settings->Levels.size())));
}

void LevelBrain::SpawnAwakeLevel(int levelId) {
    const LevelSettings* settings = _LevelSettings();
    if (!settings) throw std::runtime_error("[LevelBrain] Level Settings not found");
    // The index has been repaired to fit the list; at() would throw on one outside it.
    currentLevel = settings->Levels.at(static_cast<size_t>(levelId));
    isLevelStarted = false;
    DestroyLevel();
    InitializeLevel();
}

void LevelBrain::InitializeLevel() {
    // No level could be read (its error is on the player's screen): a restart has nothing to build.
    if (!currentLevel) return;
    OnLevelBeforeInitialize.Raise();
    currentLevelObject = Engine::App::Current().Spawn(currentLevel->prefab);
    if (currentLevel->useNavmesh) {
        // Reading a level accepts useNavmesh with no navmesh named, so that case is caught here,
        // before the old navigation data is dropped.
        if (!currentLevel->levelNavmesh)
            throw std::runtime_error("[LevelBrain] Level Navmesh Data is Null. Level : " + currentLevel->levelName);
        Engine::Navigation& navigation = Engine::App::Current().GetNavigation();
        navigation.RemoveAllData();
        navigation.AddData(currentLevel->levelNavmesh);
    }
    OnLevelInitialized.Raise();
}

void LevelBrain::DestroyLevel() {
    Engine::Object* level = currentLevelObject.Get();
    // With no live level object, as on first launch, neither destroy event is raised.
    if (!level) return;
    OnLevelBeforeDestroy.Raise();
    Engine::App::Current().GetScene().DestroyImmediate(level);
    currentLevelObject.Reset();
    OnLevelDestroyed.Raise();
}

std::shared_ptr<const LevelData> LevelBrain::SetNextLevel() {
    const LevelSettings* settings = _LevelSettings();
    if (!settings) return nullptr;
    const int count = static_cast<int>(settings->Levels.size());
    const int index = PrefsBrain::LevelIndex();
    // With 5 levels, index 3 moves to 4, and index 4 wraps to 0. The new index is stored before
    // the level is built.
    if (index + 1 < count) {
        PrefsBrain::SetLevelIndex(index + 1);
        return settings->Levels[static_cast<size_t>(index + 1)];
    }
    PrefsBrain::SetLevelIndex(0);
    return settings->Levels.front();
}

void LevelBrain::LoadNextLevel() {
    std::shared_ptr<const LevelData> next = SetNextLevel();
    if (!next) return;
    // This tests the level just left, so it must run before currentLevel is replaced. Levels of
    // another name type leave the number as it is.
    if (currentLevel && currentLevel->levelNameType == Enum_LevelType::Id)
        PrefsBrain::SetLevelNumber(PrefsBrain::LevelNumber() + 1);
    isLevelStarted = false;
    // Listeners to the destroy events already see the new level in currentLevel, while
    // currentLevelObject is still the old board.
    currentLevel = std::move(next);
    DestroyLevel();
    InitializeLevel();
}

void LevelBrain::LoadSameLevel(bool loadSameLevel, bool start) {
    isLevelStarted = false;
    if (loadSameLevel) {
        DestroyLevel();
        InitializeLevel();
    }
    // The flag was cleared above, so this starts a new play even when the board was not respawned.
    if (start) StartLevel();
}

void LevelBrain::StartLevel() {
    if (isLevelStarted) return;
    Engine::App::Current().GetAnalytics().ProgressionEvent(Engine::ProgressionStatus::Start,
                                                           "Level_" + std::to_string(PrefsBrain::LevelNumber()));
    // The play is undecided again before the gameplay state is set, so the last outcome cannot
    // carry over into it.
    GameBrain::Instance()->BeginPlay();
    GameBrain::Instance()->SetState(States::GamePlayState::Instance());
    isLevelStarted = true;
}

// The board and the stored index stay untouched; LoadSameLevel(true, ...) then builds this level.
void LevelBrain::SetLevel(std::shared_ptr<const LevelData> targetLevel) {
    isLevelStarted = false;
    currentLevel = std::move(targetLevel);
}

void LevelBrain::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<LevelBrain>("LevelBrain");
}

}  // namespace Quillmoor::Core::Level
