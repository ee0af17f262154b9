#pragma once
// Animator: plays the states of a controller (data/Animators/<name>.json, see
// AnimatorController) on its object: triggers move it between states, Play jumps to a state.
//
// Evaluation, once a frame in LateUpdate (after the updates, routines and tweens, like the clip
// player), in this order:
//   1. Triggers: the first transition of the controller that a set trigger takes from the
//      current state moves to its state, from time 0; that trigger is used up. One transition
//      per evaluation; a set trigger that no transition takes from here stays set until a later
//      evaluation takes it or ResetTrigger clears it.
//   2. The state's clip moves on by the frame's scaled delta and sets its pose; the events it
//      passed are raised in order, each once per pass, by calling the operation of that name on
//      the components of the object (ComponentRegistry::InvokeOnObject).
//   3. A Once clip that reached its end goes on to the state's `next`, sampled at time 0.
// So a trigger set or a Play made during a frame's updates shows that frame, already one frame
// delta in. An event handler may set triggers, play or destroy the animator: the events after
// it in that evaluation are then not raised and step 3 is skipped.
//
// A clip on the move marks every frame to be drawn; one held at its end does not. A disabled
// animator (or one on an inactive object) does not evaluate: its pose stays, it raises nothing,
// its time stands still. Triggers set meanwhile are kept, and a Play moves to
// the state without sampling it; both take effect when it is enabled again.
//
// Template fields: controller (a name under data/Animators/). Operations for data and clip
// events: SetTrigger(text), ResetTrigger(text), Play(text).
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipPlayhead.h"
#include "engine/scene/Component.h"

namespace Engine {

class ComponentRegistry;

class Animator : public Component {
public:
    static void Bind(ComponentRegistry& registry);

    std::string controllerName;

    // Uses data/Animators/<name>.json from its default state; false (logged) when it is
    // missing or broken.
    bool SetController(const std::string& name);
    void SetController(std::shared_ptr<const AnimatorController> controller);
    // The controller in use, loading the `controller` field's one on first use; null without.
    const AnimatorController* Controller();

    // An unknown trigger (or no controller) logs a warning and sets nothing.
    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    bool IsTriggerSet(const std::string& trigger) const;
    // Moves to the state from time 0 at once, as a trigger would; an unknown name logs a warning.
    void Play(const std::string& state);

    // Empty without a controller.
    const std::string& CurrentStateName() const;
    bool IsInState(const std::string& state) const { return CurrentStateName() == state; }
    // Seconds into the current state's clip (0 for a state without one).
    double StateTime() const { return playhead.Time(); }
    // How far through its clip the current state is, 0 to 1 (within the pass of a looping
    // clip); 0 for a state without a clip.
    double NormalizedTime() const;

    void Awake() override;
    void LateUpdate() override;

private:
    void Enter(int state);
    std::string Describe() const;

    std::shared_ptr<const AnimatorController> controller;
    std::string loadedName;     // the `controller` name `controller` came from
    bool loadFailed = false;    // reported once
    int state = -1;
    ClipPlayhead playhead;
    std::vector<int> setTriggers;  // indices into the controller's triggers, in the order set
    std::vector<bool> checked;     // states whose clip targets were checked against the object
    uint64_t serial = 0;           // moves on with every change of state
    std::vector<const ClipEvent*> passedEvents;  // LateUpdate's list, kept for its capacity
};

}  // namespace Engine
