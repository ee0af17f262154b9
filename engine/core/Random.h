#pragma once
// Random: the one shared generator of the game. The game never seeds it (it starts from the
// device's entropy); tests and tools seed it to replay a run exactly. The generator and the range
// reduction are our own so that every platform draws the same numbers from the same seed.
#include <cstdint>

namespace Engine {

class Random {
public:
    static void Seed(uint64_t seed);
    // A uniform integer from a up to b - 1 (b excluded); returns a when b <= a.
    static int Range(int a, int b);
    // A uniform real from a to b, both included.
    static float Range(float a, float b);
    // A uniform real in [0, 1].
    static float Value();
    static uint32_t NextU32();

private:
    static uint64_t Next();
};

}  // namespace Engine
