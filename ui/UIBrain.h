#pragma once
// UIBrain: the UI manager. It comes up before the level manager, so that the first level's
// texts find it.
#include "core/GlobalSettingsHolder.h"
#include "core/Singleton.h"

namespace Quillmoor::Core::UI {

class UIBrain : public Helpers::Singleton<UIBrain> {
public:
    static const Quillmoor::Core::UISettings* UISettings() { return GlobalSettingsHolder::UISettings(); }

    // Called once by GameBrain at start-up. The panels arrive with the screen.
    void InitializeBrain();
};

}  // namespace Quillmoor::Core::UI
