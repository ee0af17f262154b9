#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr float PI = 3.14159265358979323846f;

// The in-out form of a curve: the in curve on the first half, its mirror on the second.
template <typename In>
float InOut(In in, float t) {
    return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}

float InPower(float t, int power) {
    float out = 1.0f;
    for (int i = 0; i < power; ++i) out *= t;
    return out;
}

float InExpo(float t) { return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f); }
float InCirc(float t) { return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t)); }
float InBack(float t, float overshoot) { return t * t * ((overshoot + 1.0f) * t - overshoot); }

float InElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float period = 2.0f * PI / 3.0f;
    return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * period);
}

float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }

// The in curve of a family; the out and in-out forms are built from it.
float In(Ease family, float t) {
    switch (family) {
        case Ease::InSine: return 1.0f - std::cos(t * PI * 0.5f);
        case Ease::InQuad: return InPower(t, 2);
        case Ease::InCubic: return InPower(t, 3);
        case Ease::InQuart: return InPower(t, 4);
        case Ease::InQuint: return InPower(t, 5);
        case Ease::InExpo: return InExpo(t);
        case Ease::InCirc: return InCirc(t);
        case Ease::InBack: return InBack(t, EASE_BACK_OVERSHOOT);
        case Ease::InElastic: return InElastic(t);
        case Ease::InBounce: return InBounce(t);
        default: return t;
    }
}

}  // namespace

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (ease == Ease::Linear) return t;
    // Exact ends for every curve: a tween's last frame is set from its end value anyway, but
    // sampled curves (and the tests) rely on 0 and 1 mapping to themselves.
    if (t == 0.0f) return 0.0f;
    if (t == 1.0f) return 1.0f;
    // Members come in threes: In, Out, InOut of one family.
    const int index = static_cast<int>(ease) - 1;
    const Ease in = static_cast<Ease>(1 + index / 3 * 3);
    switch (index % 3) {
        case 0: return In(in, t);
        case 1: return 1.0f - In(in, 1.0f - t);
        default:
            // The Back family's in-out form overshoots by a wider margin, as is customary.
            if (in == Ease::InBack) {
                const float overshoot = EASE_BACK_OVERSHOOT * 1.525f;
                return InOut([overshoot](float x) { return InBack(x, overshoot); }, t);
            }
            // The Elastic in-out form uses a longer period on each half.
            if (in == Ease::InElastic) {
                constexpr float period = 2.0f * PI / 4.5f;
                const float wave = std::sin((20.0f * t - 11.125f) * period);
                return t < 0.5f ? -std::pow(2.0f, 20.0f * t - 10.0f) * wave * 0.5f
                                : std::pow(2.0f, -20.0f * t + 10.0f) * wave * 0.5f + 1.0f;
            }
            return InOut([in](float x) { return In(in, x); }, t);
    }
}

}  // namespace Engine
