/*
 * Registers ClipPlayer and Animator, so that templates can use both animation components.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"

namespace Engine {

void RegisterAnimComponents(ComponentRegistry& registry) {
    ClipPlayer::Bind(registry);
    Animator::Bind(registry);
}

}  // namespace Engine
