/*
 * A state whose callbacks are reached as Gameplay_OnEntered and so on, without a capital P.
 */
#pragma once
#include "core/states/State.h"

namespace Quillmoor::Core::States {

class GamePlayState final : public StateInstance<GamePlayState> {
public:
    STATE_CALLBACKS(Gameplay);
    const char* Name() const override { return "GamePlayState"; }
};

}  // namespace Quillmoor::Core::States
