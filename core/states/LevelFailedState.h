/*
 * Adds no behaviour to the base state, only its own Instance() and the LevelFailed_ callback
 * names.
 */
#pragma once
#include "core/states/State.h"

namespace Quillmoor::Core::States {

class LevelFailedState final : public StateInstance<LevelFailedState> {
public:
    STATE_CALLBACKS(LevelFailed);
    const char* Name() const override { return "LevelFailedState"; }
};

}  // namespace Quillmoor::Core::States
