#pragma once
// UITemplate: the puzzle screen. It follows the game state: each state's panel is shown when
// the state is entered and the panel shown before is hidden; the win and the loss sound as their
// panels show, and each success star chimes as it lands. Its button handlers pause, resume,
// restart and move on to the next level.
#include <string>
#include <vector>

#include "core/LevelData.h"
#include "core/LevelBrain.h"
#include "core/UISettings.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Engine {
class ComponentRegistry;
}

namespace Quillmoor::Core::UI {

class UITemplate : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    Engine::Ref<Engine::Object> mainMenuParent;
    Engine::Ref<Engine::Object> gameplayParent;
    Engine::Ref<Engine::Object> failParent;
    Engine::Ref<Engine::Object> successParent;
    Engine::Ref<Engine::Object> pauseParent;
    Engine::Ref<Engine::Object> defaultParent;
    // Every label that shows the level's title.
    std::vector<Engine::Ref<Engine::Text>> levelTexts;
    std::vector<TutorialReference> tutorialReferences;
    // The success panel's rating stars, at least three.
    std::vector<Engine::Ref<Engine::Image>> stars;
    // The fail panel's line that says why the level was lost; as authored it is the line for no
    // moves left.
    Engine::Ref<Engine::Text> failReason;

    static constexpr const char* HIT_ON_THE_EXIT_ROAD = "Hit by a car on the exit road!";
    static constexpr const char* CONE_CART_HIT = "A car hit the cone cart!";
    // The card of a board proved lost before its moves ran out: "No way out with 3 moves left".
    static std::string NoWayOutLine(int movesLeft);

    void PauseButton();
    void ResumeButton();
    void NextLevelButton();
    // useUI: go back through the main menu, which starts the reloaded level.
    void RestartButton(bool useUI);
    void StartLevelButton();
    // Bound to the audio toggle: on or off for every sound, remembered.
    void ToggleAudio(bool isEnable);

    void OnMainMenu();
    void OnGameplay();
    void OnPause();
    void OnSuccess();
    void OnFail();
    void SetLevelTexts();

    // The title a level shows: "Level " and its name, its name alone, or "Level " and the number.
    static std::string LevelTitle(const Level::LevelData& level, int levelNumber);
    // Three stars above 0.6 of the moves left, two above 0.3, else one.
    static int StarCount(float rate);
    Engine::Object* LastLoadedUI() const { return _lastLoadedUI.Get(); }
    const std::string& CurrentTitle() const { return currentTitle; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ChangeUI(const Engine::Ref<Engine::Object>& newUI);
    Level::LevelBrain* LevelBrain() const { return Level::LevelBrain::Instance(); }

    Engine::Ref<Engine::Object> _lastLoadedUI;
    Engine::TweenHandle _starsSeq;
    std::string currentTitle;
    std::string stuckLine;
};

}  // namespace Quillmoor::Core::UI
