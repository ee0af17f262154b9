#pragma once
// MoneyBrain: the player's coin balance. It shows the balance in its label, stores it after
// every change and tells its subscribers. A merge on the board is worth 30 coins.
#include "core/Singleton.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace Quillmoor::Core::Money {

class MoneyBrain : public Helpers::Singleton<MoneyBrain> {
public:
    static constexpr const char* MONEY_KEY = "money";
    static constexpr float MERGE_REWARD = 30.0f;

    Engine::Ref<Engine::Text> moneyText;
    // Raised after every ChangeMoney.
    static inline Engine::Event<> OnMoneyChanged;

    float CurrentMoney() const { return _currentMoney; }
    // Stores the balance, writes the label (the whole coins) and the store; raises nothing.
    void SetCurrentMoney(float value);
    void ChangeMoney(float changeValue);
    // A merge reached its merge point at this world position. Its coins are paid at once while
    // the flying coin's pool is not there.
    void OnCarMergePoint(const Engine::Vec3& mergePoint);

    void Awake() override;

private:
    float _currentMoney = 0.0f;
};

}  // namespace Quillmoor::Core::Money
