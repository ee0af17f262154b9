#pragma once
// ClipPlayer: plays one clip on its object (a pop-up, a car's crash). It moves on in LateUpdate,
// after the updates, routines and tweens of the frame: what the clip drives shows the clip's
// value even where a tween also ran, and a Play from any of those takes effect the same frame.
// Each LateUpdate it moves the playhead by the frame's scaled delta times `speed`, sets the pose,
// then raises the events passed: each calls the operation of that name on the components of the
// object (see ComponentRegistry::InvokeOnObject); an operation that fails is logged. An event
// may stop, restart or destroy the player: the events after it are then not raised.
// OnFinished is raised when a Once or ClampForever clip reaches its end (after its last events).
// While the clip moves, every frame is marked to be drawn.
//
// Template fields: clip (a name under data/Clips/), playOnStart, speed, unscaledTime.
#include <memory>
#include <string>

#include "engine/anim/ClipPlayhead.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace Engine {

class ComponentRegistry;

class ClipPlayer : public Component {
public:
    static void Bind(ComponentRegistry& registry);

    std::string clipName;
    bool playOnStart = false;
    float speed = 1.0f;  // 0 holds the clip; below 0 counts as 0
    bool unscaledTime = false;
    Event<> OnFinished;

    // Plays data/Clips/<name>.json from the start; false (logged) when it is missing or broken.
    bool Play(const std::string& name);
    // Reads that clip now (false, logged, as Play would), so that playing it later reads no file.
    bool Preload(const std::string& name);
    void Play(std::shared_ptr<const Clip> clip);
    // Plays the clip of the `clip` field from the start.
    void Play();
    // Stops where it is; the pose stays.
    void Stop();
    bool IsPlaying() const { return playing; }
    // Time in the clip.
    double Time() const { return playhead.Time(); }
    // Jumps to a time of the clip and sets its pose; the events from there on fire again.
    // SetTime(0) restarts a running clip.
    void SetTime(double seconds);
    const Clip* CurrentClip() const { return playhead.GetClip().get(); }

    void Start() override;
    void LateUpdate() override;

private:
    ClipPlayhead playhead;
    bool playing = false;
    uint64_t serial = 0;  // moves on with every Play, Stop and SetTime
    std::string loadedName;  // the clip Play(name) read last, so replays need not look it up
    std::shared_ptr<const Clip> loadedClip;
    std::vector<const ClipEvent*> passedEvents;  // LateUpdate's list, kept for its capacity
};

}  // namespace Engine
