// The game's sound clips, synthesised: helpers (oscillators, envelopes, noise, filters), then
// one function per clip, then the table of them.
#include "tools/soundgen/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace SoundGen {

namespace {

constexpr int RATE = GAME_SOUND_RATE;
constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2.0 * PI;

using Buffer = std::vector<double>;

Buffer Silence(double seconds) { return Buffer(static_cast<size_t>(seconds * RATE), 0.0); }
double TimeOf(size_t i) { return static_cast<double>(i) / RATE; }

// A small repeatable noise source (xorshift), values in [-1, 1].
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483647.5 - 1.0;
    }

private:
    uint32_t state;
};

// One-pole low-pass: `cutoff` in Hz.
class LowPass {
public:
    explicit LowPass(double cutoff) : a(1.0 - std::exp(-TAU * cutoff / RATE)) {}
    double operator()(double x) { return y += a * (x - y); }

private:
    double a;
    double y = 0.0;
};

// A tone whose frequency follows `frequencyAt(t)`, with a few harmonics of given weights.
void AddTone(Buffer& out, double start, double length, const std::function<double(double)>& frequencyAt,
             const std::vector<double>& harmonics, const std::function<double(double)>& envelope, double gain) {
    double phase = 0.0;
    const size_t first = static_cast<size_t>(start * RATE);
    const size_t count = static_cast<size_t>(length * RATE);
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = TimeOf(i);
        phase += TAU * frequencyAt(t) / RATE;
        double v = 0.0;
        for (size_t h = 0; h < harmonics.size(); ++h) v += harmonics[h] * std::sin(phase * static_cast<double>(h + 1));
        out[first + i] += gain * envelope(t) * v;
    }
}

// Attack-decay envelope: rises over `attack` s, then falls exponentially with time constant `decay`.
std::function<double(double)> Pluck(double attack, double decay) {
    return [=](double t) { return t < attack ? t / attack : std::exp(-(t - attack) / decay); };
}

// Rises over `attack`, holds, and falls over `release` before `length`.
std::function<double(double)> Gate(double attack, double release, double length) {
    return [=](double t) {
        if (t < attack) return t / attack;
        if (t > length - release) return std::max(0.0, (length - t) / release);
        return 1.0;
    };
}

std::function<double(double)> Constant(double hz) {
    return [=](double) { return hz; };
}

// Scales to the given peak and fades the last milliseconds so nothing clicks at the end.
void Finish(Buffer& b, double peak, bool fadeEnd = true) {
    double max = 0.0;
    for (double v : b) max = std::max(max, std::abs(v));
    if (max > 0.0)
        for (double& v : b) v *= peak / max;
    if (!fadeEnd) return;
    const size_t fade = std::min(b.size(), static_cast<size_t>(0.01 * RATE));
    for (size_t i = 0; i < fade; ++i) b[b.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
}

// A low thump: a falling sine with a burst of dark noise on top.
Buffer HitCar() {
    Buffer b = Silence(0.35);
    AddTone(b, 0.0, 0.35, [](double t) { return 45.0 + 95.0 * std::exp(-t / 0.05); }, {1.0, 0.3}, Pluck(0.003, 0.08), 1.0);
    Noise noise(7);
    LowPass dark(900.0);
    for (size_t i = 0; i < b.size(); ++i) b[i] += 0.5 * std::exp(-TimeOf(i) / 0.025) * dark(noise.Next());
    Finish(b, 0.8);
    return b;
}

// Two quick siren tones, high then low.
Buffer AmbulanceMove() {
    Buffer b = Silence(0.32);
    const std::vector<double> voice{1.0, 0.35, 0.15};
    AddTone(b, 0.0, 0.16, Constant(960.0), voice, Gate(0.01, 0.03, 0.16), 1.0);
    AddTone(b, 0.16, 0.16, Constant(770.0), voice, Gate(0.01, 0.05, 0.16), 1.0);
    Finish(b, 0.55);
    return b;
}

// A bell chime: two bright notes with inharmonic partials ringing out.
Buffer Merge() {
    Buffer b = Silence(0.9);
    const std::vector<double> bell{1.0, 0.0, 0.25, 0.0, 0.0, 0.1};
    AddTone(b, 0.0, 0.9, Constant(1046.5), bell, Pluck(0.004, 0.18), 0.8);
    AddTone(b, 0.09, 0.81, Constant(1568.0), bell, Pluck(0.004, 0.22), 0.7);
    Finish(b, 0.6);
    return b;
}

// Distant traffic: soft filtered noise with a slow swell and a low hum. Every periodic part
// repeats a whole number of times in the clip, and the noise is cross-faded over its seam, so
// the end runs into the start without a click.
Buffer Ambiance() {
    constexpr double LENGTH = 4.0;
    constexpr double SEAM = 0.5;
    Buffer raw = Silence(LENGTH + SEAM);
    Noise noise(11);
    LowPass rumble(180.0), rumble2(180.0), hiss(1400.0), hiss2(1400.0);
    for (size_t i = 0; i < raw.size(); ++i) {
        const double n = noise.Next();
        const double low = rumble2(rumble(n));
        const double high = hiss2(hiss(n)) - low;
        raw[i] = 3.0 * low + 0.35 * high;
    }
    const size_t n = static_cast<size_t>(LENGTH * RATE);
    const size_t seam = raw.size() - n;
    Buffer b(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(n));
    for (size_t i = 0; i < seam; ++i) {
        const double w = static_cast<double>(i) / static_cast<double>(seam);
        b[i] = b[i] * w + raw[n + i] * (1.0 - w);
    }
    for (size_t i = 0; i < n; ++i) {
        const double t = TimeOf(i);
        const double swell = 0.8 + 0.2 * std::sin(TAU * t / LENGTH);
        b[i] = b[i] * swell + 0.05 * std::sin(TAU * 55.0 * t) + 0.03 * std::sin(TAU * 82.5 * t);
    }
    Finish(b, 0.3, false);
    return b;
}

// A siren wailing up and down twice.
Buffer AmbulanceLongMove() {
    constexpr double LENGTH = 2.0;
    Buffer b = Silence(LENGTH);
    AddTone(b, 0.0, LENGTH, [](double t) { return 900.0 - 300.0 * std::cos(TAU * t); }, {1.0, 0.3, 0.12},
            Gate(0.05, 0.2, LENGTH), 1.0);
    Finish(b, 0.55);
    return b;
}

// A rising major arpeggio with a held chord on top.
Buffer Win() {
    Buffer b = Silence(1.6);
    const std::vector<double> brass{1.0, 0.5, 0.33, 0.2, 0.1};
    const double notes[] = {523.25, 659.25, 783.99};
    for (int i = 0; i < 3; ++i) AddTone(b, 0.12 * i, 0.16, Constant(notes[i]), brass, Gate(0.01, 0.04, 0.16), 0.8);
    for (double hz : {523.25, 659.25, 783.99, 1046.5})
        AddTone(b, 0.36, 1.24, Constant(hz), brass, Pluck(0.02, 0.45), 0.45);
    Finish(b, 0.6);
    return b;
}

// A tone sliding down, soft and a little sad.
Buffer Fail() {
    constexpr double LENGTH = 1.1;
    Buffer b = Silence(LENGTH);
    AddTone(b, 0.0, LENGTH, [](double t) { return 520.0 * std::pow(0.4, t / LENGTH); }, {1.0, 0.0, 0.11, 0.0, 0.04},
            Gate(0.02, 0.35, LENGTH), 1.0);
    Finish(b, 0.55);
    return b;
}

// A small engine revving: a buzzy low tone that climbs and settles, through a low-pass.
Buffer CarMove() {
    constexpr double LENGTH = 0.8;
    Buffer b = Silence(LENGTH);
    std::vector<double> buzz;
    for (int h = 1; h <= 12; ++h) buzz.push_back(1.0 / h);
    AddTone(b, 0.0, LENGTH, [](double t) { return 70.0 + 70.0 * std::sin(PI * std::min(1.0, t / 0.6)); }, buzz,
            Gate(0.03, 0.25, LENGTH), 1.0);
    LowPass soft(1200.0);
    for (double& v : b) v = soft(v);
    Finish(b, 0.6);
    return b;
}

// A star landing: a short bright twinkle, a high bell note with a quick upper sparkle.
Buffer Star() {
    constexpr double LENGTH = 0.4;
    Buffer b = Silence(LENGTH);
    const std::vector<double> bell{1.0, 0.0, 0.3, 0.0, 0.0, 0.08};
    AddTone(b, 0.0, LENGTH, Constant(1318.5), bell, Pluck(0.003, 0.09), 0.8);
    AddTone(b, 0.04, LENGTH - 0.04, Constant(1975.5), {1.0, 0.0, 0.2}, Pluck(0.003, 0.06), 0.45);
    Finish(b, 0.55);
    return b;
}

std::vector<int16_t> ToPcm(const Buffer& b) {
    std::vector<int16_t> pcm(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(b[i], -1.0, 1.0) * 32767.0));
    return pcm;
}

}  // namespace

std::vector<Engine::AudioClip> GameSounds() {
    const std::pair<const char*, Buffer (*)()> clips[] = {
        {"HitCar", HitCar}, {"AmbulanceMove", AmbulanceMove}, {"Merge", Merge},
        {"Ambiance", Ambiance}, {"AmbulanceLongMove", AmbulanceLongMove}, {"Win", Win},
        {"Fail", Fail}, {"CarMove", CarMove}, {"Star", Star},
    };
    std::vector<Engine::AudioClip> sounds;
    for (const auto& [name, make] : clips) sounds.emplace_back(name, RATE, 1, ToPcm(make()));
    return sounds;
}

}  // namespace SoundGen
