/*
 * Draws every number from one process-wide state, built from device entropy and the clock on first
 * use. Seed replaces that state whole, and each draw advances it, so a replay must make the same
 * calls in the same order.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <random>

namespace Engine {
namespace {

// xoshiro256** state, filled from splitmix64 of the seed.
struct State {
    uint64_t s[4];
};

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

State MakeState(uint64_t seed) {
    State st;
    // SplitMix advances seed through its reference, so the four words differ and cannot all be
    // zero, a state Next would never leave.
    for (auto& word : st.s) word = SplitMix(seed);
    return st;
}

State& Shared() {
    static State state = [] {
        std::random_device device;
        uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device() ^
                        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        return MakeState(seed);
    }();
    return state;
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::Seed(uint64_t seed) { Shared() = MakeState(seed); }

uint64_t Random::Next() {
    auto& s = Shared().s;
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

uint32_t Random::NextU32() { return static_cast<uint32_t>(Next() >> 32); }

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Widened first because b - a can overflow an int: from -2147483648 to 2147483647 the span is
    // 4294967295.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Unbiased: reject the few values of the top partial bucket.
    const uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    uint64_t x;
    do x = Next(); while (x >= limit);
    return static_cast<int>(a + static_cast<int64_t>(x % span));
}

// The top 24 bits fit a float exactly, and the largest, 16777215, divided by itself gives exactly
// 1.
float Random::Value() { return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

}  // namespace Engine
