#include "engine/anim/ClipPlayer.h"

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/ServiceTable.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/VisualChanges.h"
#include "engine/time/Clock.h"

namespace Engine {

bool ClipPlayer::Preload(const std::string& name) {
    // The assets keep every clip they read, so the one loaded last by this name is still it.
    if (loadedClip && loadedName == name) return true;
    std::shared_ptr<const Clip> clip;
    try {
        clip = ServiceTable::Get<Assets>().Load<Clip>("Clips/" + name);
    } catch (const DataError& error) {
        Log::Error(error.what());
        return false;
    }
    if (!clip) {
        Log::Error("ClipPlayer on '" + GetObject().GetName() + "': no clip \"" + name + "\" (data/Clips/" + name +
                   ".json)");
        return false;
    }
    loadedName = name;
    loadedClip = std::move(clip);
    return true;
}

bool ClipPlayer::Play(const std::string& name) {
    if (!Preload(name)) return false;
    Play(loadedClip);
    return true;
}

void ClipPlayer::Play(std::shared_ptr<const Clip> clip) {
    ++serial;
    if (!clip) {
        Stop();
        return;
    }
    for (const std::string& problem : clip->MissingTargets(GetObject()))
        Log::Warning(clip->Name() + " on '" + GetObject().GetName() + "': " + problem);
    playhead.Start(std::move(clip));
    playing = true;
    playhead.Sample(GetObject());
}

void ClipPlayer::Play() {
    if (clipName.empty()) {
        Log::Error("ClipPlayer on '" + GetObject().GetName() + "' has no clip to play");
        return;
    }
    Play(clipName);
}

void ClipPlayer::Stop() {
    ++serial;
    playing = false;
}

void ClipPlayer::SetTime(double seconds) {
    ++serial;
    playhead.SetTime(seconds);
    playhead.Sample(GetObject());
}

void ClipPlayer::Start() {
    if (playOnStart) Play();
}

void ClipPlayer::LateUpdate() {
    if (!playing) return;
    const Clock& clock = ServiceTable::Get<Clock>();
    const double delta = (unscaledTime ? clock.UnscaledDeltaTime() : clock.DeltaTime()) * std::max(speed, 0.0f);
    // Held here: the events below point into the clip, and a handler may play another one.
    const std::shared_ptr<const Clip> clip = playhead.GetClip();
    // The list is lent out of the member for the pass: a handler may free this player.
    std::vector<const ClipEvent*> passed = std::move(passedEvents);
    passed.clear();
    // A clip on the move changes the pose; one held at its end does not.
    if (!playhead.Ended() && delta > 0.0) VisualChanges::Mark();
    const bool reachedEnd = playhead.Advance(delta, passed);
    Object& object = GetObject();
    playhead.Sample(object);
    if (reachedEnd && clip->Wrap() == ClipWrap::Once) playing = false;
    if (passed.empty() && !reachedEnd) {
        passedEvents = std::move(passed);
        return;
    }

    // A handler may destroy this player (even at once) or play, stop or move it: from then on
    // nothing here is touched.
    const Ref<ClipPlayer> self(this);
    const uint64_t pass = serial;
    const auto stillCurrent = [&] { return self && serial == pass; };
    if (!ClipPlayhead::RaiseEvents(object, passed, std::cref(stillCurrent))) return;
    passedEvents = std::move(passed);
    if (reachedEnd) OnFinished.Raise();
}

void ClipPlayer::Bind(ComponentRegistry& registry) {
    registry.Register<ClipPlayer>("ClipPlayer")
        .Field("clip", &ClipPlayer::clipName)
        .Field("playOnStart", &ClipPlayer::playOnStart)
        .Field("speed", &ClipPlayer::speed)
        .Field("unscaledTime", &ClipPlayer::unscaledTime)
        .Method("Play", static_cast<void (ClipPlayer::*)()>(&ClipPlayer::Play))
        .Method("Stop", &ClipPlayer::Stop);
}

}  // namespace Engine
