/*
 * Ties the city's screen to the coin balance and to the levels its slots store. Opening swaps the
 * game state and the visible objects and starts a refresh loop. The focused slot is kept in
 * selectedSlot, which both purchase methods act on before they refill the panel. A claim adds to
 * owed, and the coin effect's events drain it through Pay into MoneyBrain. MoneyBrain's change
 * event then comes back to CheckBuyable, which updates the city's balance text and the badge.
 */
#include "upgrade/UpgradeBrain.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/GameBrain.h"
#include "core/GlobalSettingsHolder.h"
#include "core/UpgradeTables.h"
#include "core/states/CutSceneState.h"
#include "core/states/GamePlayState.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/app/App.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/DataError.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIBrain.h"
#include "upgrade/BuildSlot.h"
#include "upgrade/MoneyBrain.h"
#include "upgrade/UpgradeSceneCamera.h"

namespace Quillmoor::Core::Upgrade {
namespace {

using Money::MoneyBrain;

// Without a MoneyBrain the balance counts as 0, so nothing with a price above 0 shows as
// affordable.
float Balance() {
    const MoneyBrain* money = MoneyBrain::Instance();
    return money ? money->CurrentMoney() : 0.0f;
}

const GlobalSettings* Tables() { return GlobalSettingsHolder::GlobalSettings(); }

void SetActive(const Engine::Ref<Engine::Object>& object, bool active) {
    if (Engine::Object* target = object.Get()) target->SetActive(active);
}

void SetText(const Engine::Ref<Engine::Text>& label, std::string text) {
    if (Engine::Text* target = label.Get()) target->SetText(std::move(text));
}

void SetFill(const Engine::Ref<Engine::Image>& bar, float amount) {
    if (Engine::Image* target = bar.Get()) target->fillAmount = amount;
}

void SetSprite(const Engine::Ref<Engine::Image>& image, const std::string& sprite) {
    if (Engine::Image* target = image.Get()) target->SetSprite(sprite);
}

// Prefers the graphic the button names as its target and falls back to one on its own object.
// Awake reads the normal colour through this and SetButton writes through it, so both must reach
// the same graphic.
Engine::Graphic* ImageOf(Engine::Button* button) {
    if (!button) return nullptr;
    if (Engine::Graphic* target = button->targetGraphic.Get()) return target;
    return button->GetObject().GetComponent<Engine::Graphic>();
}

}  // namespace

// --- Creation ---------------------------------------------------------------------------------------

void UpgradeBrain::Awake() {
    if (auto* gameplay = States::GamePlayState::Instance()) gameplay->Gameplay_OnEntered.Add(this, &UpgradeBrain::GameStart);
    MoneyBrain::OnMoneyChanged.Add(this, &UpgradeBrain::CheckBuyable);
    // Must be read before the first SetButton call, which may already have painted the button
    // grey. The vehicle button's colour serves as the active colour of both purchase buttons.
    if (Engine::Graphic* image = ImageOf(vehicleButton.Get())) originalColor = image->color;
    LinkPuzzleScreen();
    ReadCityModels();
    if (Engine::UiParticles* coins = CoinEffect()) {
        coins->onParticleFinished.Add(this, &UpgradeBrain::OnCoinParticleFinished);
        // The handler gets no count from the event, so it asks the effect how many particles are
        // still in flight at that moment.
        coins->onFirstParticleFinished.Add(this, [this] { OnFirstParticleReached(CoinEffect()->ParticlesInFlight()); });
        coins->onLastParticleFinished.Add(this, &UpgradeBrain::OnLastParticleFinished);
    }
    // MoneyBrain loads its stored balance without raising OnMoneyChanged, so the balance text and
    // the badge need this first pass of their own.
    CheckBuyable();
}

Engine::UiParticles* UpgradeBrain::CoinEffect() const {
    Engine::Object* effect = coinParticle.Get();
    return effect ? effect->GetComponent<Engine::UiParticles>() : nullptr;
}

// OnMoneyChanged is static and the city button belongs to another screen, so both can outlive this
// object and would call into it if it stayed subscribed. RemoveOwner also drops the lambdas, which
// have no method pointer to pass to Remove.
void UpgradeBrain::OnDestroy() {
    if (auto* gameplay = States::GamePlayState::Instance())
        gameplay->Gameplay_OnEntered.Remove(this, &UpgradeBrain::GameStart);
    MoneyBrain::OnMoneyChanged.Remove(this, &UpgradeBrain::CheckBuyable);
    if (Engine::Button* button = _openButton.Get()) button->OnClick.RemoveOwner(this);
    if (Engine::UiParticles* coins = CoinEffect()) {
        coins->onParticleFinished.RemoveOwner(this);
        coins->onFirstParticleFinished.RemoveOwner(this);
        coins->onLastParticleFinished.RemoveOwner(this);
    }
}

void UpgradeBrain::CheckSlotIds(const UpgradeBrain& brain, const Engine::DataReader& entry,
                                const Engine::SpawnContext& context) {
    // emplace keeps the first index it saw. With the ids 4, 7, 4 the third call adds nothing and
    // returns the entry holding index 0, so the message names the object of slot 0.
    std::map<int, size_t> seen;  // id -> the index of its first slot
    for (size_t i = 0; i < brain.buildSlots.size(); ++i) {
        const IUpgradeable* slot = brain.buildSlots[i].Get();
        if (!slot) continue;
        const auto [first, added] = seen.emplace(slot->id, i);
        if (added) continue;
        const std::string problem = "the slot id " + std::to_string(slot->id) + " is " +
                                    brain.buildSlots[first->second]->GetObject().GetName() + "'s too";
        const Engine::DataReader* slotEntry = context.EntryOf(*slot);
        // The slot's own slotId field is the preferred place for the error. When there is no such
        // field to point at, the slot's position in buildSlots is named instead.
        if (slotEntry && slotEntry->Has("slotId")) slotEntry->Field("slotId").Fail(problem);
        entry.Field("buildSlots").Element(i).Fail(problem);
    }
}

// The city button and the gameplay canvas live on the puzzle screen, which is made apart from
// the city: its button opens the city, the badge moves onto it, its canvas hides in the city.
void UpgradeBrain::LinkPuzzleScreen() {
    UI::UIBrain* ui = UI::UIBrain::Instance();
    if (!ui) return;
    if (!gameplayCanvas)
        if (Engine::Canvas* canvas = ui->mainCanvas.Get()) gameplayCanvas = &canvas->GetObject();
    Engine::Object* button = ui->upgradeSceneOpenButton.Get();
    if (!button) return;
    if (Engine::Button* click = button->GetComponent<Engine::Button>()) {
        // Kept so that OnDestroy can take the click handler off again without going through
        // UIBrain.
        _openButton = click;
        click->OnClick.Add(this, [this] { SetActiveUpgradeScene(true); });
    }
    if (Engine::Object* badge = upgradeNotificationBadge.Get()) badge->GetTransform().SetParent(&button->GetTransform(), false);
}

// Read the city's models now, with the game scene, rather than at the first tap on the city
// button, which would wait for them (the street's alone takes milliseconds). A broken one is
// left for its renderer to report when the city shows, as it would be without this.
void UpgradeBrain::ReadCityModels() {
    Engine::Object* city = upgradeScene.Get();
    if (!city) return;
    std::vector<Engine::MeshRenderer*> renderers;
    city->GetComponentsInChildren(renderers, true);
    Engine::Assets& assets = Engine::App::Current().GetAssets();
    for (const Engine::MeshRenderer* renderer : renderers) {
        if (renderer->ModelName().empty()) continue;
        // The try sits inside the loop so that one broken model does not keep the ones after it
        // from being read.
        try {
            assets.Load<Engine::Model>(renderer->ModelName());
        } catch (const Engine::DataError&) {
            // Reported by its renderer.
        }
    }
}

void UpgradeBrain::GameStart() {
    // The object is remembered on entering play, so SetActiveUpgradeScene switches the same camera
    // off and on again, whichever camera is the main one while the city shows. With no main camera
    // the reference is null and those switches do nothing.
    Engine::Camera* main = Engine::Camera::Main();
    _mainCamera = main ? &main->GetObject() : nullptr;
}

// --- Opening and closing ----------------------------------------------------------------------------

void UpgradeBrain::SetActiveUpgradeScene(bool toggle) {
    States::StateBrain& states = GameBrain::Instance()->GetStateBrain();
    if (toggle) {
        // Saved before the switch: read afterwards, it would be the cut-scene state itself and
        // closing would have no state of play to return to.
        _lastState = states.CurrentState();
        states.SetState(States::CutSceneState::Instance());
    } else {
        // A play won or lost while the city was open goes back to its panel.
        if (States::State* back = GameBrain::Instance()->StateAfterCover(_lastState)) states.SetState(back);
        // Closing also drops the selection, so a purchase call returns early until a slot is
        // selected again.
        SetFocusOutFromBuildSlot();
        if (UpgradeSceneCamera* camera = upgradeSceneCamera.Get()) camera->GoToStartPos();
    }
    // Must be set before StartRoutine below, because RefreshRewards tests it first. On opening the
    // loop runs; on closing the new routine ends at once, and a loop still waiting ends when it
    // wakes and finds the flag false.
    isUpgradeSceneActivated = toggle;
    SetActive(upgradeScene, toggle);
    SetActive(upgradeSceneCanvas, toggle);
    SetActive(gameplayCanvas, !toggle);
    SetActive(_mainCamera, !toggle);
    // The balance can also change through SetCurrentMoney, which raises no event, so the text is
    // written anew when the city opens.
    if (toggle) ShowBalance();
    OnStoreToggled.Raise(toggle);
    StartRoutine(RefreshRewards());
}

Engine::Routine UpgradeBrain::RefreshRewards() {
    while (isUpgradeSceneActivated) {
        // The pass comes before the wait, so the rewards are brought up to date on opening and not
        // only after the first 10 seconds.
        for (const auto& slot : buildSlots)
            if (IUpgradeable* target = slot.Get()) target->ToggleRewardUI();
        co_await Engine::Wait(REFRESH_SECONDS);
    }
}

// --- The panel --------------------------------------------------------------------------------------

void UpgradeBrain::SetButton(Engine::Button* button, bool interactable, const Engine::Vec4& color) {
    // Callers pair false with GREY and true with originalColor. Without a graphic only the
    // interactable flag changes.
    if (!button) return;
    button->interactable = interactable;
    if (Engine::Graphic* image = ImageOf(button)) image->color = color;
}

void UpgradeBrain::SetFocusOutFromBuildSlot() {
    SetActive(upgradeButtonsObject, false);
    selectedSlot = nullptr;
}

void UpgradeBrain::SetSelectedBuildSlot(IUpgradeable* slot) {
    SetActive(upgradeButtonsObject, true);
    // Stored before the early return below, so a null slot replaces the old selection and the
    // purchase methods have nothing to act on.
    selectedSlot = slot;
    const GlobalSettings* tables = Tables();
    if (!slot || !tables) return;
    const auto& rows = tables->UpgradeableBuilds;
    const int count = UpgradeTables::CountBuilds(rows, slot->BuildType);
    const int level = slot->CurrentBuildLevel();
    // Level 0 means nothing is built, so a level equal to the number of rows is the last one. With
    // 3 rows, level 3 shows its own row, a full bar and no price, while level 2 goes on to show
    // row 3 as the next purchase.
    if (level == count) {
        if (const UpgradeableBuildData* row = UpgradeTables::FindBuild(rows, slot->BuildType, level)) {
            SetText(buildIncomeText, std::to_string(row->income) + "/h");
            SetSprite(buildImage, row->icon);
        }
        SetFill(buildLevelSlider, 1.0f);
        SetText(buildUpgradeCostText, "Max");
        SetButton(buildButton.Get(), false, GREY);
        return;
    }
    const UpgradeableBuildData* next = UpgradeTables::FindBuild(rows, slot->BuildType, level + 1);
    if (!next) return;
    // The bar shows the levels already reached. With 4 rows and level 1 the next row is 2, giving
    // (2 - 1) / 4 = 0.25; an unbuilt slot gives 0. The casts matter, as integer division would
    // give 0 for both.
    SetFill(buildLevelSlider, static_cast<float>(next->level - 1) / static_cast<float>(count));
    SetText(buildIncomeText, std::to_string(next->income) + "/h");
    SetSprite(buildImage, next->icon);
    SetText(buildUpgradeCostText, std::to_string(next->upgradeCost) + COIN_TAG);
    // A balance equal to the price is enough. The result holds for the moment of this call:
    // CheckBuyable updates the badge on a money change but does not refill the panel.
    const bool affordable = Balance() >= static_cast<float>(next->upgradeCost);
    SetButton(buildButton.Get(), affordable, affordable ? originalColor : GREY);
}

// Fills only the vehicle half. The object holding the buttons is made visible by
// SetSelectedBuildSlot, which therefore has to be called for the slot as well.
void UpgradeBrain::SetSelectedVehicleSlot(IUpgradeable* slot) {
    selectedSlot = slot;
    const GlobalSettings* tables = Tables();
    if (!slot || !tables) return;
    const auto& rows = tables->UpgradeableVehicles;
    const int count = UpgradeTables::CountVehicles(rows, slot->VehicleType);
    const int vehicleLevel = slot->CurrentVehicleLevel();
    const int buildLevel = slot->CurrentBuildLevel();
    const UpgradeableBuildData* build =
        buildLevel == 0 ? nullptr : UpgradeTables::FindBuild(tables->UpgradeableBuilds, slot->BuildType, buildLevel);
    const bool allBought = vehicleLevel == count;
    // The row shows this slot's own vehicle in every case, also before its building stands or
    // once its places are full: the last one when all are bought, else the next one. Only the
    // price and the button tell the cases apart; nothing is left from the slot shown before.
    const UpgradeableVehicleData* row =
        UpgradeTables::FindVehicle(rows, slot->VehicleType, allBought ? vehicleLevel : vehicleLevel + 1);
    if (row) {
        // With 5 vehicle rows and 2 bought, the row is the third and the bar stands at (3 - 1) / 5
        // = 0.4. The count cannot be 0 here, since a row of this type was found.
        SetFill(vehicleLevelSlider, allBought ? 1.0f : static_cast<float>(row->level - 1) / static_cast<float>(count));
        SetText(vehicleIncomeText, "+" + std::to_string(row->incomePercent) + "%");
        SetSprite(vehicleImage, row->icon);
    }
    if (allBought) {
        SetButton(vehicleButton.Get(), false, GREY);
        // With every vehicle bought the button is idle either way and only the text differs. 2
        // vehicles at a building with 3 places show the Max text; 3 of 3, or no building, show the
        // other.
        const bool freePlace = build && row && slot->CurrentVehicleCount != build->vehicleSlotCount;
        SetText(vehicleUpgradeCostText, freePlace ? " Max " : " No Have Car Slot ");
        return;
    }
    // Stays false when there is no building or no row, so the button turns grey whatever the
    // balance is.
    bool interactable = false;
    if (buildLevel != 0 && row) {
        SetText(vehicleUpgradeCostText, std::to_string(row->upgradeCost) + COIN_TAG);
        interactable = Balance() >= static_cast<float>(row->upgradeCost);
    } else {
        SetText(vehicleUpgradeCostText, " No Have Car Slot ");
    }
    SetButton(vehicleButton.Get(), interactable, interactable ? originalColor : GREY);
}

// --- Purchases --------------------------------------------------------------------------------------

void UpgradeBrain::UpgradeBuild() {
    IUpgradeable* slot = selectedSlot.Get();
    const GlobalSettings* tables = Tables();
    // The balance is not tested here: the panel's idle button is what holds back a purchase that
    // costs too much.
    if (!slot || IsBusy || !tables) return;
    if (slot->CurrentBuildLevel() == UpgradeTables::CountBuilds(tables->UpgradeableBuilds, slot->BuildType)) return;
    // Stored before the slot's own UpgradeBuild runs, so a level read from there is already the
    // new one: going from 1 to 2, it reads 2.
    slot->SetCurrentBuildLevel(slot->CurrentBuildLevel() + 1);
    slot->UpgradeBuild();
    SetSelectedBuildSlot(slot);
    // The vehicle half depends on the building level too. Going from 0 to 1 replaces its
    // missing-slot text with the price of the next vehicle.
    SetSelectedVehicleSlot(slot);
}

void UpgradeBrain::UpgradeVehicle() {
    IUpgradeable* slot = selectedSlot.Get();
    const GlobalSettings* tables = Tables();
    if (!slot || IsBusy || !tables) return;
    if (slot->CurrentVehicleLevel() == UpgradeTables::CountVehicles(tables->UpgradeableVehicles, slot->VehicleType)) return;
    const UpgradeableBuildData* build =
        UpgradeTables::FindBuild(tables->UpgradeableBuilds, slot->BuildType, slot->CurrentBuildLevel());
    // A vehicle needs a standing building with a place left. With 3 places, 2 vehicles let the
    // purchase go on and 3 stop it before any level is stored.
    if (slot->CurrentBuildLevel() == 0 || !build || slot->CurrentVehicleCount == build->vehicleSlotCount) return;
    slot->SetCurrentVehicleLevel(slot->CurrentVehicleLevel() + 1);
    slot->UpgradeVehicle();
    // The building's level is unchanged, but its price is compared with the same balance, so its
    // button is judged again too.
    SetSelectedBuildSlot(slot);
    SetSelectedVehicleSlot(slot);
}

// --- Claims -----------------------------------------------------------------------------------------

bool UpgradeBrain::PlayEffect(Engine::Object* effect) {
    // The call's result tells whether anything on the object answered to Play. OnClaimReward
    // relies on a false here to pay without waiting for particles.
    return effect && Engine::App::Current().GetRegistry().InvokeOnObject(*effect, "Play") > 0;
}

void UpgradeBrain::OnClaimReward(int reward, BuildSlot& targetSlot) {
    totalCount = reward;
    // Added to, not replaced, so a claim made while earlier coins still fly keeps their rest: 40
    // unpaid and a reward of 100 make 140.
    owed += static_cast<float>(reward);
    const Engine::Camera* view = upgradeSceneCamera ? upgradeSceneCamera->camera.Get() : nullptr;
    // The coins burst from the claimed slot's reward bubble.
    const Engine::Object* bubble = targetSlot.rewardParent.Get();
    Engine::RectTransform* from = bubble ? bubble->GetComponent<Engine::RectTransform>() : nullptr;
    // Placed before the effect is played below, so that the new burst starts at the bubble.
    // Without a bubble the effect keeps the place it had.
    if (Engine::UiParticles* coins = CoinEffect(); coins && from)
        coins->GetObject().GetComponent<Engine::RectTransform>()->SetScreenPosition(from->ScreenRect().Center());
    // Without a coin effect to carry them, the coins are paid at once.
    if (!PlayEffect(coinParticle.Get())) Pay(owed);
    if (UpgradeSceneCamera* camera = upgradeSceneCamera.Get()) camera->FocusOutToBuild();
    // Vehicles and effects are paired by index and the shorter list ends the loop: 3 vehicles with
    // 2 effects play 2. A pair with either side empty is skipped without shifting the others.
    for (size_t i = 0; i < targetSlot.vehicles.size() && i < vehicleCoinParticles.size(); ++i) {
        Engine::Object* vehicle = targetSlot.vehicles[i].Get();
        Engine::Object* effect = vehicleCoinParticles[i].Get();
        if (!vehicle || !effect || !view) continue;
        const Engine::Vec2 screen(view->WorldToScreenPoint(vehicle->GetTransform().Position()));
        if (auto* rect = effect->GetComponent<Engine::RectTransform>())
            rect->SetScreenPosition(screen);
        else
            effect->GetTransform().SetPosition(Engine::Vec3(screen, 0.0f));
        PlayEffect(effect);
    }
}

void UpgradeBrain::OnFirstParticleReached(int particlesInFlight) {
    Engine::Log::Info("OnFirstParticleFinish");
    paying = particlesInFlight > 0;
    // The first arrival pays nothing itself, because its finished event came while paying was
    // still false. With 100 owed and 4 of 5 particles left, each share is 25. With none left the
    // division is skipped and the whole sum waits for the last-particle event.
    earnPerCoin = paying ? owed / static_cast<float>(particlesInFlight) : 0.0f;
}

void UpgradeBrain::OnCoinParticleFinished() {
    // The smaller of the two is paid, so rounding in the share, or a sum already paid out, can
    // never take more than is owed.
    if (paying) Pay(std::min(earnPerCoin, owed));
}

void UpgradeBrain::OnLastParticleFinished() {
    Engine::Log::Info("OnLastParticleFinish");
    paying = false;
    // Covers the share of a particle still in flight, rounding and coins claimed midway. With 100
    // owed and 5 particles, arrivals two to four pay 75, then this pays 25 with one still flying.
    // That one pays nothing on landing, as paying is false by then.
    if (owed > 0.0f) Pay(owed);
}

void UpgradeBrain::Pay(float coins) {
    if (coins <= 0.0f) return;
    // Taken off before ChangeMoney raises its event, so a subscriber that asks for OwedCoins does
    // not see these coins both owed and in the balance.
    owed -= coins;
    // Subtracting float shares can leave a tiny rest. Below a thousandth of a coin it counts as
    // nothing, so no further payment is made for it.
    if (owed < 0.001f) owed = 0.0f;
    if (MoneyBrain* money = MoneyBrain::Instance()) money->ChangeMoney(coins);
}

// --- The badge --------------------------------------------------------------------------------------

void UpgradeBrain::ShowBalance() {
    if (Engine::Text* label = cityMoneyText.Get()) {
        const MoneyBrain* money = MoneyBrain::Instance();
        // Copies the puzzle screen's label so that both screens format the balance alike. Without
        // that label the coins are cut to a whole number, 12.9 showing as 12.
        label->SetText(money && money->moneyText ? money->moneyText->text : std::to_string(static_cast<int>(Balance())));
    }
}

// Runs on each OnMoneyChanged, so during a claim the city's balance text climbs with each paid
// share. The text is written before the badge test, as it must follow the balance even when there
// is no badge.
void UpgradeBrain::CheckBuyable() {
    ShowBalance();
    Engine::Object* badge = upgradeNotificationBadge.Get();
    if (!badge) return;
    badge->SetActive(CheckBuyable2());
    if (auto* animation = badge->GetComponent<Engine::ClipPlayer>()) animation->Play();
}

bool UpgradeBrain::CheckBuyable2() const {
    const GlobalSettings* tables = Tables();
    if (!tables) return false;
    const float balance = Balance();
    for (const auto& ref : buildSlots) {
        const IUpgradeable* slot = ref.Get();
        if (!slot) continue;
        const UpgradeableBuildData* nextBuild =
            UpgradeTables::FindBuild(tables->UpgradeableBuilds, slot->BuildType, slot->CurrentBuildLevel() + 1);
        const UpgradeableVehicleData* nextVehicle =
            UpgradeTables::FindVehicle(tables->UpgradeableVehicles, slot->VehicleType, slot->CurrentVehicleLevel() + 1);
        if (!nextBuild || !nextVehicle) continue;
        // One affordable price is enough, and the first such slot ends the search. A balance of
        // 200 against a building at 150 and a vehicle at 500 gives true.
        if (balance >= static_cast<float>(nextBuild->upgradeCost) || balance >= static_cast<float>(nextVehicle->upgradeCost))
            return true;
    }
    return false;
}

void UpgradeBrain::Bind(Engine::ComponentRegistry& registry) {
    // CheckSlotIds reports errors through the name buildSlots, so renaming that field here means
    // renaming it there too.
    registry.Register<UpgradeBrain>("UpgradeBrain")
        .Check(&UpgradeBrain::CheckSlotIds)
        .Field("upgradeScene", &UpgradeBrain::upgradeScene)
        .Field("upgradeNotificationBadge", &UpgradeBrain::upgradeNotificationBadge)
        .Field("upgradeSceneCamera", &UpgradeBrain::upgradeSceneCamera)
        .Field("upgradeSceneCanvas", &UpgradeBrain::upgradeSceneCanvas)
        .Field("gameplayCanvas", &UpgradeBrain::gameplayCanvas)
        .Field("upgradeButtonsObject", &UpgradeBrain::upgradeButtonsObject)
        .Field("coinParticle", &UpgradeBrain::coinParticle)
        .Field("vehicleCoinParticles", &UpgradeBrain::vehicleCoinParticles)
        .Field("vehicleButton", &UpgradeBrain::vehicleButton)
        .Field("vehicleImage", &UpgradeBrain::vehicleImage)
        .Field("vehicleLevelSlider", &UpgradeBrain::vehicleLevelSlider)
        .Field("vehicleIncomeText", &UpgradeBrain::vehicleIncomeText)
        .Field("vehicleUpgradeCostText", &UpgradeBrain::vehicleUpgradeCostText)
        .Field("buildButton", &UpgradeBrain::buildButton)
        .Field("buildImage", &UpgradeBrain::buildImage)
        .Field("buildLevelSlider", &UpgradeBrain::buildLevelSlider)
        .Field("buildIncomeText", &UpgradeBrain::buildIncomeText)
        .Field("buildUpgradeCostText", &UpgradeBrain::buildUpgradeCostText)
        .Field("cityMoneyText", &UpgradeBrain::cityMoneyText)
        .Field("buildSlots", &UpgradeBrain::buildSlots)
        .Method("SetActiveUpgradeScene", &UpgradeBrain::SetActiveUpgradeScene)
        .Method("UpgradeBuild", &UpgradeBrain::UpgradeBuild)
        .Method("UpgradeVehicle", &UpgradeBrain::UpgradeVehicle)
        .Method("ToggleBusy", &UpgradeBrain::ToggleBusy);
}

}  // namespace Quillmoor::Core::Upgrade
