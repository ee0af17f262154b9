/*
 * Plays a short scale tween on the target when the money balance rises. Awake records the resting
 * scale and subscribes to the money event, Start takes the first balance to compare with, and each
 * event then updates that balance and punches on a gain. OnDestroy unsubscribes, so the event does
 * not call a destroyed component.
 */
#include "ui/BalancePunch.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "upgrade/MoneyBrain.h"

namespace Quillmoor::Core::UI {

Engine::Object& BalancePunch::Target() const {
    Engine::Object* object = target.Get();
    return object ? *object : GetObject();
}

void BalancePunch::Awake() {
    _restScale = Target().GetTransform().LocalScale();
    Money::MoneyBrain::OnMoneyChanged.Add(this, &BalancePunch::OnMoneyChanged);
}

// The balance is read from the store when the money service wakes; by now it has.
void BalancePunch::Start() {
    if (auto* money = Money::MoneyBrain::Instance()) _seenBalance = money->CurrentMoney();
}

void BalancePunch::OnDestroy() { Money::MoneyBrain::OnMoneyChanged.Remove(this, &BalancePunch::OnMoneyChanged); }

void BalancePunch::OnMoneyChanged() {
    auto* money = Money::MoneyBrain::Instance();
    if (!money) return;
    const float balance = money->CurrentMoney();
    // A drop is remembered as well, so after 100 falls to 40, a rise to 50 still punches.
    if (balance > _seenBalance) Punch();
    _seenBalance = balance;
}

void BalancePunch::Punch() {
    // The running sequence is stopped before the scale is reset, or it would go on writing its
    // own.
    _punch.Kill(false);
    Engine::Object& object = Target();
    object.GetTransform().SetLocalScale(_restScale);
    // The way out takes 35% of the time: of 0.25 s, 0.0875 s out and 0.1625 s back.
    const float out = punchSeconds * 0.35f;
    _punch = Engine::Tweens::NewSequence(this)
                 .Append(Engine::Tweens::Scale(&object, _restScale * punchScale, out))
                 .Append(Engine::Tweens::Scale(&object, _restScale, punchSeconds - out).SetEase(Engine::Ease::OutBack));
}

void BalancePunch::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<BalancePunch>("BalancePunch")
        .Field("target", &BalancePunch::target)
        .Field("punchScale", &BalancePunch::punchScale)
        .Field("punchSeconds", &BalancePunch::punchSeconds);
}

}  // namespace Quillmoor::Core::UI
