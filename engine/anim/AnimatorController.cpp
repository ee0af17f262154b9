/*
 * Parses a controller file into states, triggers and transitions that refer to one another by
 * index, and rejects the file at the first inconsistency. Read gathers the triggers and state
 * names first, then resolves clips, next states, the default state and the transitions, because
 * each later step looks up names collected earlier. FindState and FindTrigger serve these checks
 * as well as the Animator at run time. An index is a position in its list, so the order of the
 * lists must not change once indices have been handed out.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/assets/Assets.h"

namespace Engine {
namespace {

// Puts the separator before each name but the first, so A and B give "A", "B"; an empty list gives
// the word none.
std::string Quoted(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "\"" : ", \"") + n + "\"";
    return out.empty() ? "none" : out;
}

std::shared_ptr<const Clip> LoadClip(const DataReader& field, const std::string& clipName) {
    Assets* assets = field.GetAssets();
    if (!assets) field.Fail("clips can only be loaded from the data folder");
    const std::string resource = "Clips/" + clipName;
    std::shared_ptr<const Clip> clip;
    try {
        clip = assets->Load<Clip>(resource);
    } catch (const DataError& error) {
        // Failing again through the field adds the place in the controller file to the clip's own
        // error.
        field.Fail(std::string("the clip is broken: ") + error.what());
    }
    // A null result means the clip was not found, which is reported apart from a broken one.
    if (!clip) field.Fail("no clip \"" + clipName + "\" (" + assets->DisplayName(resource) + ")");
    return clip;
}

}  // namespace

int AnimatorController::FindState(const std::string& stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindTrigger(const std::string& triggerName) const {
    const auto it = std::find(triggers.begin(), triggers.end(), triggerName);
    return it == triggers.end() ? -1 : static_cast<int>(it - triggers.begin());
}

AnimatorController AnimatorController::Read(const DataReader& r) {
    r.ExpectObject();
    r.OnlyFields({"triggers", "defaultState", "states", "transitions"});
    AnimatorController controller;
    controller.name = r.File();

    r.ForEach(
        "triggers",
        [&](const DataReader& field) {
            const std::string trigger = field.As<std::string>();
            if (trigger.empty()) field.Fail("a trigger needs a name");
            // Compares with the triggers read so far, so the error lands on the second of two
            // equal names.
            if (controller.FindTrigger(trigger) >= 0) field.Fail("the trigger \"" + trigger + "\" is listed twice");
            controller.triggers.push_back(trigger);
        },
        true);

    // Names first, so that `next` may point at a state further down.
    const DataReader states = r.Field("states");
    states.ExpectArray();
    if (states.Size() == 0) states.Fail("a controller needs at least one state");
    for (size_t i = 0; i < states.Size(); ++i) {
        const DataReader state = states.Element(i);
        state.ExpectObject();
        state.OnlyFields({"name", "clip", "next"});
        AnimatorState out;
        out.name = state.Get<std::string>("name");
        if (out.name.empty()) state.Field("name").Fail("a state needs a name");
        if (controller.FindState(out.name) >= 0) state.Field("name").Fail("the state \"" + out.name + "\" is listed twice");
        controller.states.push_back(std::move(out));
    }
    std::vector<std::string> stateNames;
    for (const AnimatorState& state : controller.states) stateNames.push_back(state.name);
    auto stateIndex = [&](const DataReader& field) {
        const std::string stateName = field.As<std::string>();
        const int index = controller.FindState(stateName);
        if (index < 0) field.Fail("no state \"" + stateName + "\" (states: " + Quoted(stateNames) + ")");
        return index;
    };
    for (size_t i = 0; i < states.Size(); ++i) {
        const DataReader state = states.Element(i);
        // Both passes walk the same array, so states[i] is the entry that element i added in the
        // first pass.
        AnimatorState& out = controller.states[i];
        if (state.Has("clip")) {
            out.clipName = state.Get<std::string>("clip");
            if (out.clipName.empty()) state.Field("clip").Fail("leave the clip out for a state without one");
            out.clip = LoadClip(state.Field("clip"), out.clipName);
        }
        if (state.Has("next")) {
            const DataReader next = state.Field("next");
            // Fail does not return, so the clip can be dereferenced in the next check.
            if (!out.clip) next.Fail("a state without a clip never ends, so it has no next state");
            if (out.clip->Wrap() != ClipWrap::Once)
                next.Fail("the clip \"" + out.clipName + "\" does not end (its wrap is not Once), so it has no next state");
            out.next = stateIndex(next);
        }
    }
    // Index 0 exists here, since an empty list of states was refused above.
    controller.defaultState = r.Has("defaultState") ? stateIndex(r.Field("defaultState")) : 0;

    std::vector<bool> used(controller.triggers.size(), false);
    r.ForEach(
        "transitions",
        [&](const DataReader& transition) {
            transition.ExpectObject();
            transition.OnlyFields({"trigger", "from", "to"});
            AnimatorTransition out;
            const DataReader triggerField = transition.Field("trigger");
            const std::string trigger = triggerField.As<std::string>();
            out.trigger = controller.FindTrigger(trigger);
            if (out.trigger < 0)
                triggerField.Fail("unknown trigger \"" + trigger + "\" (triggers: " + Quoted(controller.triggers) + ")");
            used[static_cast<size_t>(out.trigger)] = true;
            // Without "from" the field keeps its -1, which the Animator takes as any state.
            if (transition.Has("from")) out.from = stateIndex(transition.Field("from"));
            out.to = stateIndex(transition.Field("to"));
            controller.transitions.push_back(out);
        },
        true);
    // Each element of "triggers" added exactly one name, so index i is also the element's position
    // in the file and the error points at the unused trigger itself. Without triggers the loop
    // does not run.
    for (size_t i = 0; i < used.size(); ++i)
        if (!used[i]) r.Field("triggers").Element(i).Fail("no transition takes the trigger \"" + controller.triggers[i] + "\"");
    return controller;
}

}  // namespace Engine
