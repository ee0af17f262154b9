#pragma once
// PoolBrain: keeps pools of often spawned objects (the flying coins) for reuse. It comes up
// second at start-up, after the sound service.
#include "core/Singleton.h"

namespace Quillmoor::Core::Pool {

class PoolBrain : public Helpers::Singleton<PoolBrain> {
public:
    static constexpr const char* BasePath = "data/PoolObject/Datas/";

    // Called once by GameBrain at start-up. The pools themselves arrive with the coins.
    void InitializeBrain();
};

}  // namespace Quillmoor::Core::Pool
