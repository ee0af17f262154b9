#pragma once
// HintButton: the gameplay HUD's hint, for PRICE coins; its label shows the price with the coin.
// It takes a tap only while the board advisor has a hint ready for the board as it stands and
// the balance covers the price, and stands grey otherwise. A tap pays and shows the hint.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Engine {
class ComponentRegistry;
}

namespace Quillmoor::Core::UI {

class HintButton final : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    static constexpr float PRICE = 60.0f;

    Engine::Ref<Engine::Button> button;
    Engine::Ref<Engine::Image> background;
    Engine::Ref<Engine::Text> priceText;
    Engine::Vec4 readyColor{1.0f, 0.78f, 0.18f, 1.0f};
    Engine::Vec4 greyColor{0.55f, 0.58f, 0.64f, 1.0f};

    // The button's click: pays the price and shows the hint, when both can be.
    void BuyHint();
    // A hint can be bought now.
    bool Ready() const;

    void Awake() override;
    void Update() override;
};

}  // namespace Quillmoor::Core::UI
