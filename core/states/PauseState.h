#pragma once
#include "core/states/State.h"

namespace Quillmoor::Core::States {

// The pause stops game time while it is entered.
class PauseState final : public StateInstance<PauseState> {
public:
    STATE_CALLBACKS(Pause);
    const char* Name() const override { return "PauseState"; }
    void Enter() override;
    void Exit() override;
};

}  // namespace Quillmoor::Core::States
