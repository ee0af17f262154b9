/*
 * Flashes two lamps in turn while the ambulance's isBusy is set and dims both otherwise.
 * LateUpdate turns frame time into a phase and Show turns the result into colours.
 */
#include "emergency/SirenLights.h"

#include <cmath>

#include "emergency/Emergency.h"
#include "engine/app/App.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/time/Clock.h"

namespace GAME::Scripts {

void SirenLights::Start() { Show(false, false); }

void SirenLights::LateUpdate() {
    const Emergency* owner = ambulance.Get();
    const bool drives = owner && owner->isBusy;
    if (!drives) {
        // Dims the lamps once when the drive ends, not on every idle frame.
        if (flashing) Show(false, false);
        flashing = false;
        return;
    }
    // A new drive starts with the left lamp lit.
    if (!flashing) phase = 0.0f;
    flashing = true;
    // A period of zero or less falls back to 0.4 s, as fmod by zero gives no number.
    const float period = flashPeriod > 0.0f ? flashPeriod : 0.4f;
    // With period 0.4, a phase of 0.39 plus 0.02 wraps to 0.01: the left lamp is lit below 0.2,
    // the right one from there on.
    phase = std::fmod(phase + static_cast<float>(Engine::App::Current().GetClock().DeltaTime()), period);
    const bool leftLit = phase < period * 0.5f;
    Show(leftLit, !leftLit);
}

void SirenLights::Show(bool leftLit, bool rightLit) {
    auto shade = [this](const Engine::Vec4& color, bool lit) {
        // Only the colour is scaled; alpha stays, so an unlit lamp is darker but no more
        // transparent.
        return lit ? color : Engine::Vec4(Engine::Vec3(color) * dimLevel, color.a);
    };
    if (Engine::MeshRenderer* lamp = leftLamp.Get()) lamp->SetColor(shade(leftColor, leftLit));
    if (Engine::MeshRenderer* lamp = rightLamp.Get()) lamp->SetColor(shade(rightColor, rightLit));
}

void SirenLights::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<SirenLights>("SirenLights")
        .Field("ambulance", &SirenLights::ambulance)
        .Field("leftLamp", &SirenLights::leftLamp)
        .Field("rightLamp", &SirenLights::rightLamp)
        .Field("leftColor", &SirenLights::leftColor)
        .Field("rightColor", &SirenLights::rightColor)
        .Field("dimLevel", &SirenLights::dimLevel)
        .Field("flashPeriod", &SirenLights::flashPeriod);
}

}  // namespace GAME::Scripts
