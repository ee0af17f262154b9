#pragma once
// UpgradeBrain: runs the upgrade city, the second part of the game scene.
//   open/close   SetActiveUpgradeScene: the cut-scene state, the city and its canvas shown, the
//                gameplay canvas and camera hidden (and back), the reward refresh every 10 s
//   panel        SetSelectedBuildSlot / SetSelectedVehicleSlot fill it for the focused slot;
//                a purchase button is grey and idle when the balance does not cover its price
//   purchases    UpgradeBuild / UpgradeVehicle raise the slot's level and let it animate;
//                IsBusy keeps a second one out until the animation ends
//   claims       OnClaimReward plays the coin particles and pays the reward coin by coin
//   badge        lit on the city button whenever some next level is affordable
// The city button and the badge belong to the puzzle screen: on creation the brain listens to
// the button's clicks and carries the badge over onto the button.
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/states/State.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/time/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiParticles.h"
#include "upgrade/IUpgradeable.h"

namespace Quillmoor::Core::Upgrade {

class BuildSlot;
class UpgradeSceneCamera;

class UpgradeBrain : public Helpers::Singleton<UpgradeBrain> {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    static constexpr float REFRESH_SECONDS = 10.0f;
    static constexpr const char* COIN_TAG = "<sprite name=\"Coin\">";
    static constexpr Engine::Vec4 GREY{0.5f, 0.5f, 0.5f, 1.0f};

    Engine::Ref<Engine::Object> upgradeScene;
    // Carries a ClipPlayer that plays at every check.
    Engine::Ref<Engine::Object> upgradeNotificationBadge;
    Engine::Ref<UpgradeSceneCamera> upgradeSceneCamera;
    Engine::Ref<Engine::Object> upgradeSceneCanvas;
    // Null in data: the puzzle screen's canvas (UIBrain's main canvas).
    Engine::Ref<Engine::Object> gameplayCanvas;
    Engine::Ref<Engine::Object> upgradeButtonsObject;
    // The objects of the coin particle effects: one that flies coins to the balance, one per
    // vehicle place for show. An effect is played by its "Play" operation.
    Engine::Ref<Engine::Object> coinParticle;
    std::vector<Engine::Ref<Engine::Object>> vehicleCoinParticles;
    Engine::Ref<Engine::Button> vehicleButton;
    Engine::Ref<Engine::Image> vehicleImage;
    Engine::Ref<Engine::Image> vehicleLevelSlider;
    Engine::Ref<Engine::Text> vehicleIncomeText;
    Engine::Ref<Engine::Text> vehicleUpgradeCostText;
    Engine::Ref<Engine::Button> buildButton;
    Engine::Ref<Engine::Image> buildImage;
    Engine::Ref<Engine::Image> buildLevelSlider;
    Engine::Ref<Engine::Text> buildIncomeText;
    Engine::Ref<Engine::Text> buildUpgradeCostText;
    // The balance as the city's canvas shows it (the puzzle screen's label is hidden there).
    Engine::Ref<Engine::Text> cityMoneyText;
    std::vector<Engine::Ref<IUpgradeable>> buildSlots;

    bool isUpgradeSceneActivated = false;
    Engine::Ref<IUpgradeable> selectedSlot;
    Engine::Vec4 originalColor{1.0f};
    bool IsBusy = false;
    int totalCount = 0;

    static inline Engine::Event<> OnBuildBuyed;
    static inline Engine::Event<> OnVehicleBuyed;
    static inline Engine::Event<> OnBuildFocused;
    static inline Engine::Event<> OnBuildUnFocused;
    static inline Engine::Event<bool> OnStoreToggled;

    void SetActiveUpgradeScene(bool toggle);
    void ToggleBusy(bool newValue) { IsBusy = newValue; }
    void SetSelectedBuildSlot(IUpgradeable* slot);
    void SetSelectedVehicleSlot(IUpgradeable* slot);
    void SetFocusOutFromBuildSlot();
    void UpgradeBuild();
    void UpgradeVehicle();
    void OnClaimReward(int reward, BuildSlot& targetSlot);
    void CheckBuyable();
    bool CheckBuyable2() const;

    // The coin effect's events, in the order it raises them for one arrival: the particle
    // finished, then (the first arrival of a play) the first particle with the count still in
    // flight, then (once at most one is left in flight) the last particle.
    void OnCoinParticleFinished();
    void OnFirstParticleReached(int particlesInFlight);
    void OnLastParticleFinished();
    // The coin effect of `coinParticle`, when it has one.
    Engine::UiParticles* CoinEffect() const;
    // Coins of claims not yet paid.
    float OwedCoins() const { return owed; }

    void Awake() override;
    void OnDestroy() override;

    // Two slots with one id would share their progress: the city's template is refused at the
    // second slot's id.
    static void CheckSlotIds(const UpgradeBrain& brain, const Engine::DataReader& entry,
                             const Engine::SpawnContext& context);

private:
    void GameStart();
    Engine::Routine RefreshRewards();
    void LinkPuzzleScreen();
    void ReadCityModels();
    static void SetButton(Engine::Button* button, bool interactable, const Engine::Vec4& color);
    // Plays the effect on the object; false when it has none.
    static bool PlayEffect(Engine::Object* effect);

    void Pay(float coins);
    void ShowBalance();

    Engine::Ref<Engine::Object> _mainCamera;
    States::State* _lastState = nullptr;
    Engine::Ref<Engine::Button> _openButton;
    // A claim pays `owed` over the coins that arrive after the first, `earnPerCoin` each; the
    // last particle pays what is left, so the balance always gets the whole reward.
    float owed = 0.0f;
    float earnPerCoin = 0.0f;
    bool paying = false;
};

}  // namespace Quillmoor::Core::Upgrade
