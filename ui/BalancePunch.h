#pragma once
// BalancePunch: the balance counter swells and settles back whenever coins arrive (a merge's
// coin reaching it, a building's reward), so a gain is felt where it lands. Spending does not
// punch. A punch that comes while one runs starts over from the counter's own size, so quick
// gains never make it grow.
// It listens to MoneyBrain::OnMoneyChanged and compares the balance with the one it saw last;
// the screen puts it on the balance's pill with the counter's label as its target.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

namespace Engine {
class ComponentRegistry;
}

namespace Quillmoor::Core::UI {

class BalancePunch final : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    // What swells; none: this object.
    Engine::Ref<Engine::Object> target;
    // The size at the height of the punch, as a factor of the counter's own.
    float punchScale = 1.2f;
    // Seconds of the whole punch, out and back.
    float punchSeconds = 0.25f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnMoneyChanged();
    void Punch();
    Engine::Object& Target() const;

    float _seenBalance = 0.0f;
    Engine::Vec3 _restScale{1.0f};
    Engine::TweenHandle _punch;
};

}  // namespace Quillmoor::Core::UI
