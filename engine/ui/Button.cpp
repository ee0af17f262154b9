/*
 * Runs a click through the data operations and then the code event, and turns the pressed state
 * into a tint on a graphic and a scale on the rect.
 */
#include "engine/ui/Button.h"

#include <exception>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ShownFieldReader.h"

namespace Engine {

void Button::Click() {
    // A copy: an operation may close the screen this button is on.
    const std::vector<MethodCall> calls = onClick;
    // Tracks whether an operation destroyed this button, since `OnClick` is a member and must not
    // be touched then.
    Ref<Button> self(this);
    for (const MethodCall& call : calls) call.Invoke();
    if (!self) return;
    try {
        OnClick.Raise();
    } catch (const std::exception& error) {
        Log::Error("a click handler of '" + GetObject().GetName() + "' failed: " + error.what());
    }
}

void Button::ApplyLook(bool pressed) {
    // A button that is not interactable never counts as pressed, so IsPressed() is false too.
    pressedLook = pressed && interactable;
    Graphic* target = targetGraphic.Get();
    if (!target) target = GetObject().GetComponent<Graphic>();
    const bool tint = transition == ButtonTransition::ColorTint || transition == ButtonTransition::ColorTintAndScale;
    const bool scale = transition == ButtonTransition::Scale || transition == ButtonTransition::ColorTintAndScale;
    // The disabled colour applies whatever the transition, even None; otherwise a press without
    // ColorTint gives plain white.
    if (target)
        target->SetStateTint(!interactable ? disabledColor.Value() : (pressedLook && tint ? pressedColor.Value() : Vec4(1.0f)));
    // Written on every call, so a release sets the scale back to 1.
    if (RectTransform* rect = GetObject().GetComponent<RectTransform>())
        rect->SetLookScale(pressedLook && scale ? pressedScale.Value() : 1.0f);
}

void Button::Bind(ComponentRegistry& registry) {
    registry.Register<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Field("transition", &Button::transition)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("pressedScale", &Button::pressedScale)
        .Field("targetGraphic", &Button::targetGraphic);
}

}  // namespace Engine
