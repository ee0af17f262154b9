#include "engine/anim/AnimComponents.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/assets/ComponentRegistry.h"

namespace Engine {

void RegisterAnimComponents(ComponentRegistry& registry) {
    registry.Register<ClipPlayer>("ClipPlayer")
        .Field("clip", &ClipPlayer::clipName)
        .Field("playOnStart", &ClipPlayer::playOnStart)
        .Field("speed", &ClipPlayer::speed)
        .Field("unscaledTime", &ClipPlayer::unscaledTime)
        .Method("Play", static_cast<void (ClipPlayer::*)()>(&ClipPlayer::Play))
        .Method("Stop", &ClipPlayer::Stop);
}

}  // namespace Engine
