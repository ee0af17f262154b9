#include "ui/UITemplate.h"

#include <stdexcept>

#include "core/GameBrain.h"
#include "core/PrefsBrain.h"
#include "core/states/GamePlayState.h"
#include "core/states/LevelFailedState.h"
#include "core/states/LevelSuccessState.h"
#include "core/states/MainMenuState.h"
#include "core/states/PauseState.h"

namespace Quillmoor::Core::UI {

using namespace States;

void UITemplate::Awake() {
    if (auto* levels = LevelBrain()) levels->OnLevelInitialized.Add(this, &UITemplate::SetLevelTexts);
    MainMenuState::Instance()->MainMenu_OnEntered.Add(this, &UITemplate::OnMainMenu);
    GamePlayState::Instance()->Gameplay_OnEntered.Add(this, &UITemplate::OnGameplay);
    PauseState::Instance()->Pause_OnEntered.Add(this, &UITemplate::OnPause);
    LevelSuccessState::Instance()->LevelSuccess_OnEntered.Add(this, &UITemplate::OnSuccess);
    LevelFailedState::Instance()->LevelFailed_OnEntered.Add(this, &UITemplate::OnFail);
    if (defaultParent) defaultParent->SetActive(true);
}

void UITemplate::Start() { SetLevelTexts(); }

void UITemplate::OnDestroy() {
    if (auto* levels = LevelBrain()) levels->OnLevelInitialized.Remove(this, &UITemplate::SetLevelTexts);
    // The states outlive the screen only while the game brain does.
    if (auto* state = MainMenuState::Instance()) state->MainMenu_OnEntered.Remove(this, &UITemplate::OnMainMenu);
    if (auto* state = GamePlayState::Instance()) state->Gameplay_OnEntered.Remove(this, &UITemplate::OnGameplay);
    if (auto* state = PauseState::Instance()) state->Pause_OnEntered.Remove(this, &UITemplate::OnPause);
    if (auto* state = LevelSuccessState::Instance()) state->LevelSuccess_OnEntered.Remove(this, &UITemplate::OnSuccess);
    if (auto* state = LevelFailedState::Instance()) state->LevelFailed_OnEntered.Remove(this, &UITemplate::OnFail);
}

void UITemplate::ChangeUI(const Engine::Ref<Engine::Object>& newUI) {
    if (Engine::Object* last = _lastLoadedUI.Get()) last->SetActive(false);
    _lastLoadedUI = newUI;
    if (Engine::Object* shown = newUI.Get()) shown->SetActive(true);
}

void UITemplate::PauseButton() { GameBrain::Instance()->SetState(PauseState::Instance()); }

void UITemplate::ResumeButton() {
    GameBrain::Instance()->SetState(GamePlayState::Instance());
    ChangeUI(gameplayParent);
}

void UITemplate::NextLevelButton() {
    LevelBrain()->LoadNextLevel();
    GameBrain::Instance()->SetState(MainMenuState::Instance());
}

void UITemplate::RestartButton(bool useUI) {
    if (!useUI) {
        LevelBrain()->LoadSameLevel(true, true);
        return;
    }
    GameBrain::Instance()->SetState(MainMenuState::Instance());
    LevelBrain()->LoadSameLevel(true, false);
}

void UITemplate::StartLevelButton() { LevelBrain()->StartLevel(); }

void UITemplate::OnMainMenu() {
    ChangeUI(mainMenuParent);
    StartLevelButton();
}

void UITemplate::OnGameplay() { ChangeUI(gameplayParent); }
void UITemplate::OnPause() { ChangeUI(pauseParent); }
void UITemplate::OnSuccess() { ChangeUI(successParent); }
void UITemplate::OnFail() { ChangeUI(failParent); }

std::string UITemplate::LevelTitle(const Level::LevelData& level, int levelNumber) {
    switch (level.levelNameType) {
        case Enum_LevelType::Name: return "Level " + level.levelName;
        case Enum_LevelType::Bonus: return level.levelName;
        case Enum_LevelType::Id: return "Level " + std::to_string(levelNumber);
    }
    throw std::out_of_range("levelNameType");
}

void UITemplate::SetLevelTexts() {
    Level::LevelBrain* levels = LevelBrain();
    if (!levels || !levels->currentLevel) return;
    currentTitle = LevelTitle(*levels->currentLevel, PrefsBrain::LevelNumber());
}

}  // namespace Quillmoor::Core::UI
