#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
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
    registry.Register<Animator>("Animator")
        .Field("controller", &Animator::controllerName)
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger)
        .Method("Play", &Animator::Play);
}

}  // namespace Engine
