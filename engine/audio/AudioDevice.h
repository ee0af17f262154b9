#pragma once
// AudioDevice: where sources' sounds play. A voice is one playing of one clip; the device keeps
// every live voice (clip, loop, volume, pitch) whatever the backend, so tests can see what plays.
// Backends: the null device (no sound card, headless; voices run on the frame clock), OpenAL,
// and the lazy device that opens OpenAL at the player's first gesture (the browser). Update()
// runs once a frame, last (see App): it lets backends refresh and releases voices that
// finished. Two switches silence the output without stopping any voice: the player's mute and
// the suspension while the app is hidden or has lost focus; lifting one leaves the other.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Engine {

using VoiceId = uint32_t;  // 0 is never a voice

struct VoiceSettings {
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;
};

struct Voice {
    VoiceId id = 0;
    AudioClipRef clip;
    VoiceSettings settings;
    double position = 0.0;  // seconds into the clip (the null device's own clock)
    uint32_t backend = 0;   // the backend's handle
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual bool IsNull() const = 0;
    // "null" or the backend's device name, for logs.
    virtual std::string Describe() const = 0;

    // Starts a clip from its beginning; 0 when there is no clip.
    VoiceId Play(const AudioClipRef& clip, const VoiceSettings& settings);
    void Stop(VoiceId id);
    void StopAll();
    void Change(VoiceId id, const VoiceSettings& settings);
    bool IsPlaying(VoiceId id) const { return voices.count(id) != 0; }
    // The live voices, oldest first.
    std::vector<const Voice*> Voices() const;
    const Voice* FindVoice(VoiceId id) const;

    void SetMuted(bool value);
    bool IsMuted() const { return muted; }
    void SetSuspended(bool value);
    bool IsSuspended() const { return suspended; }
    // Nothing is heard: muted, suspended or both.
    bool IsSilent() const { return muted || suspended; }

    // The player has pressed, touched or typed in the app. A device whose output may start only
    // after that (the browser's) opens it now; the others have nothing to do.
    virtual void OnUserGesture() {}

    // Once a frame, after rendering: `delta` real seconds have passed.
    void Update(double delta);

protected:
    virtual void StartVoice(Voice& voice) = 0;
    virtual void StopVoice(Voice& voice) = 0;
    virtual void ChangeVoice(Voice& voice) = 0;
    // Advances the voice; true when it has finished and may be released.
    virtual bool AdvanceVoice(Voice& voice, double delta) = 0;
    // Silences the output or lets it sound again (mute and suspension together).
    virtual void ApplySilent(bool silent) = 0;
    // At the start of Update, before the voices advance: a backend that plays through another
    // device lets that one advance first.
    virtual void Refresh(double delta) {}

    // A voice that no output plays, timed on the frame clock: its clip's length divided by its
    // pitch (a looping one never ends). True once it has ended.
    static bool AdvanceOnClock(Voice& voice, double delta);
    void ForEachVoice(const std::function<void(Voice&)>& visit);

private:
    std::map<VoiceId, Voice> voices;  // ids grow, so map order is play order
    VoiceId nextId = 1;
    bool muted = false;
    bool suspended = false;
};

// The device for a platform: the null device when headless; otherwise OpenAL, or the null device
// with one warning (once per run) when no sound device can be opened. In the browser OpenAL
// opens at the player's first gesture (see LazyAudioDevice).
std::unique_ptr<AudioDevice> OpenAudioDevice(bool headless);
// The one warning of a run without sound.
void WarnNoSoundDevice(const std::string& whyNot);

}  // namespace Engine
