#pragma once
// State: one state of the game's state machine. A state is entered lazily, at its first
// per-frame tick after it was set, and raises its six callbacks:
//   _OnBeforeEntered, _OnEntered   when it is entered (at that first Execute)
//   _OnExecuted                    every frame, after entering if needed
//   _OnFixedExecuted, _OnLateExecuted  every fixed step / late update, entered or not
//   _OnExited                      when it is left
// The concrete states name the callbacks after themselves (MainMenu_OnEntered ...).
#include "core/EventBrain.h"

namespace Quillmoor::Core::States {

using StateHandler = EventBrain::StateHandler;

class State {
public:
    virtual ~State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    virtual void BeforeEnter();
    virtual void Enter();
    virtual void FixedExecute();
    virtual void Execute();
    virtual void LateExecute();
    virtual void Exit();

    virtual const char* Name() const = 0;
    bool isStateEntered = false;

protected:
    State() = default;

    StateHandler onBeforeEntered;
    StateHandler onEntered;
    StateHandler onExited;
    StateHandler onFixedExecuted;
    StateHandler onExecuted;
    StateHandler onLateExecuted;
};

// The static Instance of a concrete state: the first one constructed. It is cleared when that
// one is destroyed, so that a later game (a test's next app) finds its own.
template <typename T>
class StateInstance : public State {
public:
    static T* Instance() { return static_cast<T*>(first); }

protected:
    // Kept as the base: the derived part is not built yet while this constructor runs.
    StateInstance() {
        if (!first) first = this;
    }
    ~StateInstance() override {
        if (first == this) first = nullptr;
    }

private:
    static inline StateInstance* first = nullptr;
};

}  // namespace Quillmoor::Core::States

// The six callbacks of a state under its prefix, e.g. STATE_CALLBACKS(MainMenu) declares
// MainMenu_OnBeforeEntered ... MainMenu_OnLateExecuted, in that order.
#define STATE_CALLBACKS(Prefix)                                     \
    StateHandler& Prefix##_OnBeforeEntered = onBeforeEntered;       \
    StateHandler& Prefix##_OnEntered = onEntered;                   \
    StateHandler& Prefix##_OnExited = onExited;                     \
    StateHandler& Prefix##_OnFixedExecuted = onFixedExecuted;       \
    StateHandler& Prefix##_OnExecuted = onExecuted;                 \
    StateHandler& Prefix##_OnLateExecuted = onLateExecuted
