/*
 * Adds no behaviour to the base state, only its own Instance() and the LevelSuccess_ callback
 * names.
 */
#pragma once
#include "core/states/State.h"

namespace Quillmoor::Core::States {

class LevelSuccessState final : public StateInstance<LevelSuccessState> {
public:
    STATE_CALLBACKS(LevelSuccess);
    const char* Name() const override { return "LevelSuccessState"; }
};

}  // namespace Quillmoor::Core::States
