#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/ServiceTable.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/VisualChanges.h"
#include "engine/time/Clock.h"

namespace Engine {

bool Animator::SetController(const std::string& name) {
    controllerName = loadedName = name;
    loadFailed = false;
    std::shared_ptr<const AnimatorController> loaded;
    try {
        loaded = ServiceTable::Get<Assets>().Load<AnimatorController>("Animators/" + name);
        if (!loaded) Log::Error(Describe() + ": no controller \"" + name + "\" (data/Animators/" + name + ".json)");
    } catch (const DataError& error) {
        Log::Error(error.what());
    }
    loadFailed = !loaded;
    SetController(std::move(loaded));
    return !loadFailed;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> value) {
    controller = std::move(value);
    setTriggers.clear();
    checked.assign(controller ? controller->States().size() : 0, false);
    state = -1;
    playhead.Clear();
    ++serial;
    if (controller) Enter(controller->DefaultState());
}

const AnimatorController* Animator::Controller() {
    if (controllerName != loadedName && !loadFailed) SetController(controllerName);
    return controller.get();
}

std::string Animator::Describe() const {
    return "Animator on '" + GetObject().GetName() + "'" + (controller ? " (" + controller->Name() + ")" : "");
}

void Animator::SetTrigger(const std::string& trigger) {
    const AnimatorController* current = Controller();
    const int index = current ? current->FindTrigger(trigger) : -1;
    if (index < 0) {
        Log::Warning(Describe() + ": " + (current ? "no trigger \"" + trigger + "\"" : "no controller to take \"" + trigger + "\""));
        return;
    }
    if (std::find(setTriggers.begin(), setTriggers.end(), index) == setTriggers.end()) setTriggers.push_back(index);
}

void Animator::ResetTrigger(const std::string& trigger) {
    const int index = controller ? controller->FindTrigger(trigger) : -1;
    setTriggers.erase(std::remove(setTriggers.begin(), setTriggers.end(), index), setTriggers.end());
}

bool Animator::IsTriggerSet(const std::string& trigger) const {
    const int index = controller ? controller->FindTrigger(trigger) : -1;
    return index >= 0 && std::find(setTriggers.begin(), setTriggers.end(), index) != setTriggers.end();
}

void Animator::Play(const std::string& stateName) {
    const AnimatorController* current = Controller();
    const int index = current ? current->FindState(stateName) : -1;
    if (index < 0) {
        Log::Warning(Describe() + ": " + (current ? "no state \"" + stateName + "\"" : "no controller to play \"" + stateName + "\""));
        return;
    }
    Enter(index);
    if (IsActiveAndEnabled()) playhead.Sample(GetObject());
}

const std::string& Animator::CurrentStateName() const {
    static const std::string NONE;
    return controller && state >= 0 ? controller->States()[static_cast<size_t>(state)].name : NONE;
}

double Animator::NormalizedTime() const {
    const auto& clip = playhead.GetClip();
    return clip ? playhead.Time() / clip->Length() : 0.0;
}

void Animator::Enter(int index) {
    ++serial;
    state = index;
    const AnimatorState& entered = controller->States()[static_cast<size_t>(index)];
    if (!entered.clip) {
        playhead.Clear();
        return;
    }
    playhead.Start(entered.clip);
    if (!checked[static_cast<size_t>(index)]) {
        checked[static_cast<size_t>(index)] = true;
        for (const std::string& problem : entered.clip->MissingTargets(GetObject()))
            Log::Warning(Describe() + ", state \"" + entered.name + "\", clip " + entered.clip->Name() + ": " + problem);
    }
}

void Animator::Awake() {
    // Loads the controller named in data now, so a broken one is reported at spawn, once.
    Controller();
}

void Animator::LateUpdate() {
    if (!Controller()) return;

    // A transition fires on a set trigger only; most frames none is set.
    if (!setTriggers.empty())
        for (const AnimatorTransition& transition : controller->Transitions()) {
            if (transition.from >= 0 && transition.from != state) continue;
            const auto set = std::find(setTriggers.begin(), setTriggers.end(), transition.trigger);
            if (set == setTriggers.end()) continue;
            setTriggers.erase(set);
            Enter(transition.to);
            break;
        }

    // Held here: the events below point into the clip, and a handler may change the state.
    // A Once clip that ended without a next state no longer sets its pose, so that others may
    // move what it drove; a ClampForever clip keeps holding its end.
    const std::shared_ptr<const Clip> clip = playhead.GetClip();
    if (!clip || (playhead.Ended() && clip->Wrap() == ClipWrap::Once)) return;
    // The list is lent out of the member for the pass: a handler may free this animator.
    std::vector<const ClipEvent*> passed = std::move(passedEvents);
    passed.clear();
    const double delta = ServiceTable::Get<Clock>().DeltaTime();
    // A clip on the move changes the pose; one held at its end does not.
    if (!playhead.Ended() && delta > 0.0) VisualChanges::Mark();
    const bool reachedEnd = playhead.Advance(delta, passed);
    Object& object = GetObject();
    playhead.Sample(object);

    // A handler may destroy this animator or its object (even at once) or change its state:
    // from then on nothing here is touched.
    if (!passed.empty()) {
        const Ref<Animator> self(this);
        const uint64_t pass = serial;
        const auto stillCurrent = [&] { return self && serial == pass; };
        if (!ClipPlayhead::RaiseEvents(object, passed, std::cref(stillCurrent))) return;
    }
    passedEvents = std::move(passed);
    if (!reachedEnd || clip->Wrap() != ClipWrap::Once) return;
    const int next = controller->States()[static_cast<size_t>(state)].next;
    if (next < 0) return;
    Enter(next);
    playhead.Sample(object);
}

void Animator::Bind(ComponentRegistry& registry) {
    registry.Register<Animator>("Animator")
        .Field("controller", &Animator::controllerName)
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger)
        .Method("Play", &Animator::Play);
}

}  // namespace Engine
