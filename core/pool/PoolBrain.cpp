#include "core/pool/PoolBrain.h"

#include "engine/core/Log.h"

namespace Quillmoor::Core::Pool {

void PoolBrain::InitializeBrain() { Engine::Log::Debug("[PoolBrain] InitializeBrain"); }

}  // namespace Quillmoor::Core::Pool
