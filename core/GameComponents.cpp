#include "core/GameComponents.h"

#include "core/EventBrain.h"
#include "core/GameBrain.h"
#include "core/LevelBrain.h"
#include "core/PrefsBrain.h"
#include "core/pool/PoolBrain.h"
#include "emergency/SoundBrain.h"
#include "ui/UIBrain.h"
#include "ui/UITemplate.h"

namespace Quillmoor::Core {

void RegisterGameComponents(Engine::ComponentRegistry& registry) {
    registry.Register<EventBrain>("EventBrain");
    registry.Register<GameBrain>("GameBrain");
    registry.Register<PrefsBrain>("PrefsBrain");
    registry.Register<Level::LevelBrain>("LevelBrain");
    registry.Register<Pool::PoolBrain>("PoolBrain");
    registry.Register<Sounds::SoundBrain>("SoundBrain");
    registry.Register<UI::UIBrain>("UIBrain")
        .Field("upgradeSceneOpenButton", &UI::UIBrain::upgradeSceneOpenButton)
        .Field("upgradePanel", &UI::UIBrain::upgradePanel)
        .Field("gameplayPanel", &UI::UIBrain::gameplayPanel);
    registry.Register<UI::UITemplate>("UITemplate")
        .Field("mainMenuParent", &UI::UITemplate::mainMenuParent)
        .Field("gameplayParent", &UI::UITemplate::gameplayParent)
        .Field("failParent", &UI::UITemplate::failParent)
        .Field("successParent", &UI::UITemplate::successParent)
        .Field("pauseParent", &UI::UITemplate::pauseParent)
        .Field("defaultParent", &UI::UITemplate::defaultParent);
}

}  // namespace Quillmoor::Core
