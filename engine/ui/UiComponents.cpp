/*
 * Hands one registry to the Bind of each UI component type in turn; Graphic goes before
 * UiParticles, whose Bind inherits from it.
 */
#include "engine/ui/UiComponents.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiParticles.h"

namespace Engine {

void RegisterUiComponents(ComponentRegistry& registry) {
    Canvas::Bind(registry);
    RectTransform::Bind(registry);
    Graphic::Bind(registry);
    Image::Bind(registry);
    Text::Bind(registry);
    Button::Bind(registry);
    UiParticles::Bind(registry);
}

}  // namespace Engine
