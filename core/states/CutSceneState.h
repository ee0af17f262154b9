/*
 * A state whose callbacks are reached as CutScene_OnEntered and so on through
 * CutSceneState::Instance().
 */
#pragma once
#include "core/states/State.h"

namespace Quillmoor::Core::States {

class CutSceneState final : public StateInstance<CutSceneState> {
public:
    STATE_CALLBACKS(CutScene);
    const char* Name() const override { return "CutSceneState"; }
};

}  // namespace Quillmoor::Core::States
