#pragma once
// Button: clicks when the pointer is released over the button it was pressed on. Pressing
// elsewhere, or releasing after sliding off it, does nothing; a button that is not
// interactable neither takes presses nor clicks. The pressed look (while held over it) tints
// the target graphic with pressedColor and/or scales the object by pressedScale; released, it
// returns to normal. A click calls the onClick operations from data, then raises OnClick. The
// fields of its look are Shown: a change is drawn at the next frame (the target graphic is meant
// to be set once, in data).
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Shown.h"

namespace Engine {

enum class ButtonTransition { None, ColorTint, Scale, ColorTintAndScale };

template <>
struct EnumInfo<ButtonTransition> {
    static constexpr EnumMember<ButtonTransition> members[] = {{"None", ButtonTransition::None},
                                                               {"ColorTint", ButtonTransition::ColorTint},
                                                               {"Scale", ButtonTransition::Scale},
                                                               {"ColorTintAndScale", ButtonTransition::ColorTintAndScale}};
};

class Button final : public Component {
public:
    static void Bind(ComponentRegistry& registry);

    Shown<bool> interactable{true};
    std::vector<MethodCall> onClick;
    Event<> OnClick;
    Shown<ButtonTransition> transition{ButtonTransition::ColorTintAndScale};
    Shown<Vec4> pressedColor{Vec4(0.78f, 0.78f, 0.78f, 1.0f)};
    Shown<Vec4> disabledColor{Vec4(0.7f, 0.7f, 0.7f, 0.6f)};
    Shown<float> pressedScale{0.94f};
    Ref<Graphic> targetGraphic;  // null: the first Graphic on this object

    // Held down over it right now.
    bool IsPressed() const { return pressedLook; }
    // Clicks as a release over it would (whether or not it is interactable).
    void Click();

    // The UI system sets the look each layout pass.
    void ApplyLook(bool pressed);

private:
    bool pressedLook = false;
};

}  // namespace Engine
