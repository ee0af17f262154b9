/*
 * A state whose callbacks are reached as MainMenu_OnEntered and so on through
 * MainMenuState::Instance().
 */
#pragma once
#include "core/states/State.h"

namespace Quillmoor::Core::States {

class MainMenuState final : public StateInstance<MainMenuState> {
public:
    STATE_CALLBACKS(MainMenu);
    const char* Name() const override { return "MainMenuState"; }
};

}  // namespace Quillmoor::Core::States
