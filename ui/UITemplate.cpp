/*
 * Swaps the puzzle screen's panels as the game changes state, and turns button presses into state
 * changes and level loads. Awake subscribes one handler to the entered event of each of the five
 * states; a handler shows its panel through ChangeUI, which remembers the panel to hide next time.
 * Buttons mostly just set a state and let its event bring the panel. Level titles take a separate
 * path, refreshed in Start and whenever LevelBrain reports an initialised level. OnDestroy takes
 * back every subscription made in Awake.
 */
#include "ui/UITemplate.h"

#include <sstream>
#include <stdexcept>

#include "core/GameBrain.h"
#include "core/PrefsBrain.h"
#include "core/states/GamePlayState.h"
#include "core/states/LevelFailedState.h"
#include "core/states/LevelSuccessState.h"
#include "core/states/MainMenuState.h"
#include "core/states/PauseState.h"
#include "board/LevelSenario.h"
#include "emergency/SoundBrain.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "ui/UIBrain.h"

// A tutorial row of the screen template: { "tutorialType": "TapToPlay", "tutorialObject": { "ref": id } }.
template <>
struct Engine::FieldReader<Quillmoor::Core::UI::TutorialReference> {
    static Quillmoor::Core::UI::TutorialReference Read(const DataReader& r, const SpawnContext& context) {
        // Names the two keys a row may have, so that a misspelt one does not go unnoticed.
        r.OnlyFields({"tutorialType", "tutorialObject"});
        Quillmoor::Core::UI::TutorialReference row;
        row.tutorialType = r.Get<::Enum_Tutorials>("tutorialType");
        row.tutorialObject = FieldReader<Ref<Object>>::Read(r.Field("tutorialObject"), context);
        return row;
    }
};

namespace Quillmoor::Core::UI {

using namespace States;

void UITemplate::Awake() {
    // The panels follow the game's states; without them (a template spawned where it does not
    // belong) there is nothing to follow, which the hook's guard reports.
    if (!MainMenuState::Instance() || !GamePlayState::Instance() || !PauseState::Instance() ||
        !LevelSuccessState::Instance() || !LevelFailedState::Instance())
        throw std::runtime_error("the screen template needs the game's states in its scene");
    // Subscribing begins only after all five states were found, so the throw above leaves no
    // handler behind.
    if (auto* levels = LevelBrain()) levels->OnLevelInitialized.Add(this, &UITemplate::SetLevelTexts);
    // Kept before OnFail can overwrite the label, because the authored text is the line for
    // NoMovesLeft.
    if (const Engine::Text* line = failReason.Get()) stuckLine = line->text;
    MainMenuState::Instance()->MainMenu_OnEntered.Add(this, &UITemplate::OnMainMenu);
    GamePlayState::Instance()->Gameplay_OnEntered.Add(this, &UITemplate::OnGameplay);
    PauseState::Instance()->Pause_OnEntered.Add(this, &UITemplate::OnPause);
    LevelSuccessState::Instance()->LevelSuccess_OnEntered.Add(this, &UITemplate::OnSuccess);
    LevelFailedState::Instance()->LevelFailed_OnEntered.Add(this, &UITemplate::OnFail);
    if (const auto* settings = UIBrain::UISettings()) {
        for (const auto& row : tutorialReferences) {
            if (row.tutorialType != settings->TutorialType) continue;
            if (row.tutorialObject) row.tutorialObject->SetActive(true);
            // Only the first row of the configured type counts, even if its object is unset; later
            // rows of the same type are ignored.
            break;
        }
    }
    if (defaultParent) defaultParent->SetActive(true);
}

// Covers a level that was already current before this screen subscribed; later ones arrive through
// OnLevelInitialized.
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

// Hides before it shows, so passing the panel already on display leaves it visible. An unset newUI
// hides the last panel and shows none.
void UITemplate::ChangeUI(const Engine::Ref<Engine::Object>& newUI) {
    if (Engine::Object* last = _lastLoadedUI.Get()) last->SetActive(false);
    _lastLoadedUI = newUI;
    if (Engine::Object* shown = newUI.Get()) shown->SetActive(true);
}

void UITemplate::PauseButton() { GameBrain::Instance()->SetState(PauseState::Instance()); }

void UITemplate::ResumeButton() {
    // A play decided as the card opened (the last move's fail came in the same frame as the
    // tap) goes back to its panel, not to a board that takes no swipes.
    States::State* next = GameBrain::Instance()->StateAfterCover(GamePlayState::Instance());
    GameBrain::Instance()->SetState(next);
    // Asks for the gameplay panel directly instead of relying on the entered event. Should that
    // event have shown it already, the second ChangeUI ends with the same panel visible. Any other
    // state's panel is left to its own handler.
    if (next == GamePlayState::Instance()) ChangeUI(gameplayParent);
}

void UITemplate::NextLevelButton() {
    // The load comes before the state change because entering the main menu runs OnMainMenu, which
    // starts the level at once.
    LevelBrain()->LoadNextLevel();
    GameBrain::Instance()->SetState(MainMenuState::Instance());
}

void UITemplate::RestartButton(bool useUI) {
    if (!useUI) {
        // This path reloads the level without setting a state here.
        LevelBrain()->LoadSameLevel(true, true);
        return;
    }
    GameBrain::Instance()->SetState(MainMenuState::Instance());
    LevelBrain()->LoadSameLevel(true, false);
}

void UITemplate::StartLevelButton() { LevelBrain()->StartLevel(); }

void UITemplate::ToggleAudio(bool isEnable) {
    // The toggle says whether sound is on while SoundBrain stores whether it is muted, hence the
    // negation.
    if (auto* sounds = Sounds::SoundBrain::Instance()) sounds->SetMuted(!isEnable);
}

void UITemplate::OnMainMenu() {
    // Swapped before the start, so that a panel brought up by starting the level is not covered by
    // the menu's.
    ChangeUI(mainMenuParent);
    StartLevelButton();
}

void UITemplate::OnGameplay() { ChangeUI(gameplayParent); }
void UITemplate::OnPause() { ChangeUI(pauseParent); }
// Both bounds are exclusive. Of 20 moves, 13 left (0.65) give three stars, 12 left (0.6) give two,
// 7 left (0.35) give two and 6 left (0.3) give one.
int UITemplate::StarCount(float rate) {
    if (rate > 0.6f) return 3;
    if (rate > 0.3f) return 2;
    return 1;
}

// The stars shrink into place one after another, each fading in over the first 0.5 s of its
// 0.7 s and chiming as it lands; those beyond the count stay invisible.
void UITemplate::OnSuccess() {
    // A sequence left from an earlier win would go on scaling and colouring the same stars that
    // are reset below.
    _starsSeq.Kill(false);
    ChangeUI(successParent);
    Sounds::SoundBrain::Play(Enum_Sounds::Win);
    const auto* senario = GAME::Scripts::LevelSenario::Instance();
    const auto* levels = LevelBrain();
    // Both counts become floats before the division, which as integers would drop the fraction: 9
    // of 20 moves left must give 0.45, hence two stars.
    const float movesLeft = senario ? static_cast<float>(senario->CurrentMoveCount()) : 0.0f;
    const float maxMoves = levels && levels->currentLevel ? static_cast<float>(levels->currentLevel->maxMoveCount) : 0.0f;
    const float rate = movesLeft / maxMoves;
    std::ostringstream message;
    message << "rate : " << rate;
    Engine::Log::Info(message.str());
    const int count = StarCount(rate);
    // Every star is reset, not just the earned ones, since an earlier win may have left more of
    // them visible.
    for (const auto& star : stars) {
        if (!star) continue;
        star->GetObject().GetTransform().SetLocalScale(Engine::Vec3(3.0f));
        star->SetColor(Engine::Vec4(0.0f));
    }
    auto sequence = Engine::Tweens::NewSequence(this);
    // Bounded by the list as well as the count, so a panel with fewer stars than earned shows
    // those it has.
    for (int i = 0; i < count && i < static_cast<int>(stars.size()); ++i) {
        Engine::Image* star = stars[static_cast<size_t>(i)].Get();
        if (!star) continue;
        // Append waits for the star before, while Join runs the fade alongside the scaling. With
        // three stars they land, and chime, at 0.7, 1.4 and 2.1 s.
        sequence.Append(Engine::Tweens::Scale(&star->GetObject(), Engine::Vec3(1.0f), 0.7f))
            .Join(Engine::Tweens::Color(&star->GetObject(), Engine::Vec4(1.0f), 0.5f))
            .AppendCallback([] { Sounds::SoundBrain::Play(Enum_Sounds::Star); });
    }
    _starsSeq = sequence;
}
void UITemplate::OnFail() {
    if (Engine::Text* line = failReason.Get()) {
        switch (GameBrain::Instance()->LastFailCause()) {
            // Has to be written back, as an earlier loss may have left another reason in the
            // label.
            case FailCause::NoMovesLeft: line->SetText(stuckLine); break;
            case FailCause::HitOnTheExitRoad: line->SetText(HIT_ON_THE_EXIT_ROAD); break;
            case FailCause::ConeCartHit: line->SetText(CONE_CART_HIT); break;
            case FailCause::NoWayLeft: {
                const auto* senario = GAME::Scripts::LevelSenario::Instance();
                // Without a board the count falls back to 0, which reads "No way out with 0 moves
                // left".
                line->SetText(NoWayOutLine(senario ? senario->CurrentMoveCount() : 0));
                break;
            }
        }
    }
    ChangeUI(failParent);
    Sounds::SoundBrain::Play(Enum_Sounds::Fail);
}

std::string UITemplate::NoWayOutLine(int movesLeft) {
    // Only exactly 1 takes the singular; 0 and 3 both read "moves".
    return "No way out with " + std::to_string(movesLeft) + (movesLeft == 1 ? " move left" : " moves left");
}

std::string UITemplate::LevelTitle(const Level::LevelData& level, int levelNumber) {
    switch (level.levelNameType) {
        case Enum_LevelType::Name: return "Level " + level.levelName;
        case Enum_LevelType::Bonus: return level.levelName;
        case Enum_LevelType::Id: return "Level " + std::to_string(levelNumber);
    }
    // Reached only when the stored value matches none of the cases above, so a bad level type
    // fails loudly instead of giving an empty title.
    throw std::out_of_range("levelNameType");
}

void UITemplate::SetLevelTexts() {
    Level::LevelBrain* levels = LevelBrain();
    // Before a level is loaded the labels keep their text; the next OnLevelInitialized fills them.
    if (!levels || !levels->currentLevel) return;
    // Stored as well as shown, so CurrentTitle answers even when no label is set.
    currentTitle = LevelTitle(*levels->currentLevel, PrefsBrain::LevelNumber());
    for (const auto& label : levelTexts)
        if (label) label->SetText(currentTitle);
}

void UITemplate::Bind(Engine::ComponentRegistry& registry) {
    // The strings are the names the registry knows these members by; renaming a C++ member does
    // not change them, and changing a string breaks data that uses it.
    registry.Register<UITemplate>("UITemplate")
        .Field("mainMenuParent", &UITemplate::mainMenuParent)
        .Field("gameplayParent", &UITemplate::gameplayParent)
        .Field("failParent", &UITemplate::failParent)
        .Field("successParent", &UITemplate::successParent)
        .Field("pauseParent", &UITemplate::pauseParent)
        .Field("defaultParent", &UITemplate::defaultParent)
        .Field("levelTexts", &UITemplate::levelTexts)
        .Field("tutorialReferences", &UITemplate::tutorialReferences)
        .Field("stars", &UITemplate::stars)
        .Field("failReason", &UITemplate::failReason)
        .Method("PauseButton", &UITemplate::PauseButton)
        .Method("ResumeButton", &UITemplate::ResumeButton)
        .Method("NextLevelButton", &UITemplate::NextLevelButton)
        .Method("RestartButton", &UITemplate::RestartButton)
        .Method("StartLevelButton", &UITemplate::StartLevelButton)
        .Method("ToggleAudio", &UITemplate::ToggleAudio);
}

}  // namespace Quillmoor::Core::UI
