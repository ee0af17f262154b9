#include "ui/UIBrain.h"

#include "core/LevelBrain.h"
#include "core/PrefsBrain.h"
#include "engine/core/Log.h"

namespace Quillmoor::Core::UI {

void UIBrain::InitializeBrain() {
    Engine::Log::Debug("[UIBrain] InitializeBrain");
    if (upgradePanel) upgradePanel->SetActive(false);
    if (gameplayPanel) gameplayPanel->SetActive(true);
    OnChangeLevel();
}

void UIBrain::OnChangeLevel() {
    if (upgradeSceneOpenButton) upgradeSceneOpenButton->SetActive(PrefsBrain::LevelNumber() > 2);
}

// From the first frame on, every level initialisation re-evaluates the city button.
void UIBrain::Start() {
    if (auto* levels = Level::LevelBrain::Instance()) levels->OnLevelInitialized.Add(this, &UIBrain::OnChangeLevel);
}

void UIBrain::OnDestroy() {
    if (auto* levels = Level::LevelBrain::Instance()) levels->OnLevelInitialized.Remove(this, &UIBrain::OnChangeLevel);
}

}  // namespace Quillmoor::Core::UI
