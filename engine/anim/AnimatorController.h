#pragma once
// AnimatorController: the states and trigger transitions an Animator plays, read from
// data/Animators/<name>.json:
//   {
//     "triggers": ["ToRight", "ToLeft"],
//     "defaultState": "Idle",
//     "states": [
//       {"name": "Idle"},
//       {"name": "MergeToRight", "clip": "Car/MergeToRight", "next": "Idle"},
//       {"name": "MergeToLeft", "clip": "Car/MergeToLeft", "next": "Idle"}
//     ],
//     "transitions": [
//       {"trigger": "ToRight", "to": "MergeToRight"},
//       {"trigger": "ToLeft", "from": "Idle", "to": "MergeToLeft"}
//     ]
//   }
// states: a state plays its clip (a name under data/Clips/; none holds the pose as it is) and,
//   when a Once clip ends, goes on to `next` if given. defaultState (or the first state) is
//   where an animator starts.
// transitions: when a trigger is set, the first transition in file order whose trigger is set
//   and whose `from` is the current state (no `from`: any state, the current one included)
//   moves to `to`, from the start of its clip.
// triggers: every trigger the controller knows; each must be taken by a transition, and every
//   transition must name one of them, so that a misspelt name is caught here.
// Every name is checked when the file is read, clips are loaded then; an error names the file
// and the field.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Clip.h"
#include "engine/assets/DataReader.h"

namespace Engine {

struct AnimatorState {
    std::string name;
    std::string clipName;               // empty: no clip
    std::shared_ptr<const Clip> clip;   // null: no clip
    int next = -1;                      // the state after a Once clip ends, or -1
};

struct AnimatorTransition {
    int trigger = 0;  // index into Triggers()
    int from = -1;    // -1: any state
    int to = 0;
};

class AnimatorController {
public:
    static AnimatorController Read(const DataReader& reader);

    // The file it was read from, for messages.
    const std::string& Name() const { return name; }
    const std::vector<std::string>& Triggers() const { return triggers; }
    const std::vector<AnimatorState>& States() const { return states; }
    const std::vector<AnimatorTransition>& Transitions() const { return transitions; }
    int DefaultState() const { return defaultState; }

    int FindState(const std::string& stateName) const;
    int FindTrigger(const std::string& triggerName) const;

private:
    std::string name;
    std::vector<std::string> triggers;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;
};

}  // namespace Engine
