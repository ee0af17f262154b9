#include "engine/ui/UiComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shown.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiParticles.h"

namespace Engine {

// A Shown field reads as its value does; assigning it marks the frame to be drawn.
template <typename T>
struct FieldReader<Shown<T>> {
    static T Read(const DataReader& r, const SpawnContext& context) { return FieldReader<T>::Read(r, context); }
};
template <typename T>
struct ReadOnceField<Shown<T>> : ReadOnceField<T> {};

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<Canvas>("Canvas").Field("sortOrder", &Canvas::sortOrder);
    registry.Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    registry.Register<Graphic>("Graphic").Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    registry.Register<Image>("Image")
        .Inherit<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type" names the component in a template
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("borderScale", &Image::borderScale);
    registry.Register<Text>("Text")
        .Inherit<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("autoSize", &Text::autoSize)
        .Field("fontSizeMin", &Text::fontSizeMin)
        .Field("outlineWidth", &Text::outlineWidth)
        .Field("outlineColor", &Text::outlineColor)
        .Field("shadowOffset", &Text::shadowOffset)
        .Field("shadowColor", &Text::shadowColor);
    registry.Register<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Field("transition", &Button::transition)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("pressedScale", &Button::pressedScale)
        .Field("targetGraphic", &Button::targetGraphic);
    registry.Register<UiParticles>("UiParticles")
        .Inherit<Graphic>()
        .Field("sprite", &UiParticles::sprite)
        .Field("particleCount", &UiParticles::particleCount)
        .Field("particleSize", &UiParticles::particleSize)
        .Field("target", &UiParticles::target)
        .Field("targetPoint", &UiParticles::targetPoint)
        .Field("duration", &UiParticles::duration)
        .Field("durationSpread", &UiParticles::durationSpread)
        .Field("emitInterval", &UiParticles::emitInterval)
        .Field("spread", &UiParticles::spread)
        .Field("curve", &UiParticles::curve)
        .Field("ease", &UiParticles::ease)
        .Field("startScale", &UiParticles::startScale)
        .Field("endScale", &UiParticles::endScale)
        .Method("Play", &UiParticles::Play);
}

}  // namespace Engine
