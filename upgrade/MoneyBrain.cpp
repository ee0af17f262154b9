#include "upgrade/MoneyBrain.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Utilities.h"
#include "core/pool/PoolBrain.h"
#include "engine/app/App.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIBrain.h"

namespace Quillmoor::Core::Money {

void MoneyBrain::Awake() {
    float stored = Engine::App::Current().GetPrefs().GetFloat(MONEY_KEY, 0.0f);
    // The store keeps any real it is given; a balance no play could make is damage.
    if (!std::isfinite(stored) || stored < 0.0f) {
        Engine::Log::Warning("[MoneyBrain] Stored balance " + std::to_string(stored) +
                             " is not a balance; starting from 0 coins");
        stored = 0.0f;
    }
    SetCurrentMoney(stored);
}

void MoneyBrain::SetCurrentMoney(float value) {
    _currentMoney = value;
    // Whole coins, truncated toward zero (kept inside the integers for absurd balances; a NaN,
    // which no clamp holds, shows as none).
    const double whole = std::isnan(value) ? 0.0 : std::clamp(static_cast<double>(value), -2147483648.0, 2147483647.0);
    if (Engine::Text* label = moneyText.Get())
        label->SetText(Scripts::Utilities::Utilities::FormatScore(static_cast<int32_t>(whole)));
    Engine::App::Current().GetPrefs().SetFloat(MONEY_KEY, value);
}

void MoneyBrain::ChangeMoney(float changeValue) {
    SetCurrentMoney(_currentMoney + changeValue);
    OnMoneyChanged.Raise();
}

void MoneyBrain::OnCarMergePoint(const Engine::Vec3& mergePoint) {
    // The merge itself must go on whatever happens to its coin: without one it pays at once.
    if (!FlyCoin(mergePoint)) ChangeMoney(MERGE_REWARD);
}

bool MoneyBrain::FlyCoin(const Engine::Vec3& mergePoint) {
    const Engine::Camera* camera = Engine::Camera::Main();
    UI::UIBrain* ui = UI::UIBrain::Instance();
    Engine::Canvas* canvas = ui ? ui->mainCanvas.Get() : nullptr;
    Pool::PoolBrain* pool = Pool::PoolBrain::Instance();
    Engine::Text* label = moneyText.Get();
    if (!camera || !canvas || !pool || !label) return false;

    Engine::Object* coin = nullptr;
    try {
        coin = pool->SpawnObject(Enum_PoolObject::CoinImage, canvas->GetTransform());
    } catch (const Pool::PoolError& error) {
        Engine::Log::Warning(std::string(error.what()) + " (the merge pays its coins at once)");
        return false;
    }
    // The main canvas covers the screen, so its positions are screen pixels.
    const Engine::Vec3 screen = camera->WorldToScreenPoint(mergePoint);
    if (auto* rect = coin->GetComponent<Engine::RectTransform>()) rect->SetScreenPosition(Engine::Vec2(screen));
    else coin->GetTransform().SetPosition(screen);

    // The label's place now; the coin keeps its own depth on the canvas.
    if (auto* labelRect = label->GetObject().GetComponent<Engine::RectTransform>()) labelRect->Refresh();
    Engine::Vec3 end = label->GetTransform().Position();
    end.z = coin->GetTransform().Position().z;

    const Engine::Ref<MoneyBrain> self(this);
    const Engine::Ref<Engine::Object> flying(coin);
    Engine::Tweens::Move(coin, end, COIN_FLIGHT_SECONDS)
        .SetEase(Engine::Ease::InOutSine)
        .OnComplete([self, flying] {
            if (MoneyBrain* money = self.Get()) money->ChangeMoney(MERGE_REWARD);
            if (auto* coins = Pool::PoolBrain::Instance()) coins->DestroyObject(Enum_PoolObject::CoinImage, flying.Get());
        });
    return true;
}

void MoneyBrain::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<MoneyBrain>("MoneyBrain").Field("moneyText", &MoneyBrain::moneyText);
}

}  // namespace Quillmoor::Core::Money
