#pragma once
// MoneyBrain: the player's coin balance. It shows the balance in its label, stores it after
// every change and tells its subscribers. A merge on the board is worth 30 coins, paid when the
// merge's coin, taken from the coin pool, has flown from the merge point to the label (0.3 s);
// when no coin can be had (no pool, a full one, no canvas, camera or label) the merge pays at
// once instead.
#include "core/Singleton.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace Engine {
class ComponentRegistry;
}

namespace Quillmoor::Core::Money {

class MoneyBrain : public Helpers::Singleton<MoneyBrain> {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    static constexpr const char* MONEY_KEY = "money";
    static constexpr float MERGE_REWARD = 30.0f;
    // How long a merge's coin flies to the label.
    static constexpr float COIN_FLIGHT_SECONDS = 0.3f;

    Engine::Ref<Engine::Text> moneyText;
    // Raised after every ChangeMoney.
    static inline Engine::Event<> OnMoneyChanged;

    float CurrentMoney() const { return _currentMoney; }
    // Stores the balance, writes the label (the whole coins) and the store; raises nothing.
    void SetCurrentMoney(float value);
    // Adds the change (negative to spend) and raises OnMoneyChanged. No floor: callers only
    // offer what the balance covers.
    void ChangeMoney(float changeValue);
    // A merge reached its merge point at this world position: its coin flies to the label and
    // pays MERGE_REWARD on arrival. Each merge's coin flies and pays on its own.
    void OnCarMergePoint(const Engine::Vec3& mergePoint);

    void Awake() override;

private:
    // Starts the flight of a merge's coin; false when no coin could be had.
    bool FlyCoin(const Engine::Vec3& mergePoint);

    float _currentMoney = 0.0f;
};

}  // namespace Quillmoor::Core::Money
