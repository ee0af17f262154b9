#pragma once
// UIBrain: the UI manager. It comes up before the level manager, so that the first level's
// texts find it. It owns the main canvas, the move counter label, the button that opens the
// upgrade city and the emoji pop-ups over the ambulance and over bumped cars.
#include <string>
#include <vector>

#include "core/GlobalSettingsHolder.h"
#include "core/Singleton.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace Quillmoor::Core::UI {

class UIBrain : public Helpers::Singleton<UIBrain> {
public:
    static const Quillmoor::Core::UISettings* UISettings() { return GlobalSettingsHolder::UISettings(); }

    Engine::Ref<Engine::Object> upgradeSceneOpenButton;
    Engine::Ref<Engine::Object> upgradePanel;
    Engine::Ref<Engine::Object> gameplayPanel;
    // The move counter; the level's scenario writes it.
    Engine::Ref<Engine::Text> moveCountText;

    // Called once by GameBrain at start-up.
    void InitializeBrain();
    // The upgrade city opens from level number 3 on.
    void OnChangeLevel();

    void Start() override;
    void OnDestroy() override;
};

}  // namespace Quillmoor::Core::UI
