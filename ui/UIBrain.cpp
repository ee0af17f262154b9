#include "ui/UIBrain.h"

#include "engine/core/Log.h"

namespace Quillmoor::Core::UI {

void UIBrain::InitializeBrain() { Engine::Log::Debug("[UIBrain] InitializeBrain"); }

}  // namespace Quillmoor::Core::UI
