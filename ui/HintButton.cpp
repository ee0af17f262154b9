/*
 * Sells a hint for coins. Update asks Ready each frame and sets the button's tap and colour by it,
 * while BuyHint asks again, then takes the price and has the advisor show the hint.
 */
#include "ui/HintButton.h"

#include <string>

#include "board/BoardAdvisor.h"
#include "engine/assets/ComponentRegistry.h"
#include "upgrade/MoneyBrain.h"
#include "upgrade/UpgradeBrain.h"

namespace Quillmoor::Core::UI {

void HintButton::Awake() {
    // The cast to int makes the label read 60, where to_string on the float would give 60.000000.
    if (Engine::Text* label = priceText.Get())
        label->SetText(std::to_string(static_cast<int>(PRICE)) + Upgrade::UpgradeBrain::COIN_TAG);
}

bool HintButton::Ready() const {
    const auto* advisor = GAME::Scripts::BoardAdvisor::Instance();
    const auto* money = Money::MoneyBrain::Instance();
    return advisor && money && money->CurrentMoney() >= PRICE && advisor->CanHint();
}

void HintButton::Update() {
    const bool ready = Ready();
    if (Engine::Button* tap = button.Get()) tap->interactable = ready;
    if (Engine::Image* image = background.Get()) image->color = ready ? readyColor : greyColor;
}

void HintButton::BuyHint() {
    // The button's state dates from the last Update, so the balance or board may have changed
    // since. Passing this check also means both instances used below exist.
    if (!Ready()) return;
    Money::MoneyBrain::Instance()->ChangeMoney(-PRICE);
    GAME::Scripts::BoardAdvisor::Instance()->ShowHint();
}

void HintButton::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<HintButton>("HintButton")
        .Field("button", &HintButton::button)
        .Field("background", &HintButton::background)
        .Field("priceText", &HintButton::priceText)
        .Field("readyColor", &HintButton::readyColor)
        .Field("greyColor", &HintButton::greyColor)
        .Method("BuyHint", &HintButton::BuyHint);
}

}  // namespace Quillmoor::Core::UI
