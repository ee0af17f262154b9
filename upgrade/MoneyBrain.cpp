#include "upgrade/MoneyBrain.h"

#include <algorithm>
#include <string>

#include "core/Utilities.h"
#include "engine/app/App.h"

namespace Quillmoor::Core::Money {

void MoneyBrain::Awake() { SetCurrentMoney(Engine::App::Current().GetPrefs().GetFloat(MONEY_KEY, 0.0f)); }

void MoneyBrain::SetCurrentMoney(float value) {
    _currentMoney = value;
    // Whole coins, truncated toward zero (kept inside the integers for absurd balances).
    const double whole = std::clamp(static_cast<double>(value), -2147483648.0, 2147483647.0);
    if (Engine::Text* label = moneyText.Get())
        label->SetText(Scripts::Utilities::Utilities::FormatScore(static_cast<int32_t>(whole)));
    Engine::App::Current().GetPrefs().SetFloat(MONEY_KEY, value);
}

void MoneyBrain::ChangeMoney(float changeValue) {
    SetCurrentMoney(_currentMoney + changeValue);
    OnMoneyChanged.Raise();
}

void MoneyBrain::OnCarMergePoint(const Engine::Vec3&) { ChangeMoney(MERGE_REWARD); }

}  // namespace Quillmoor::Core::Money
