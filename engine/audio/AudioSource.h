#pragma once
// AudioSource: plays one clip on the app's audio device. The fields are read when it starts
// playing; Set* also change a source that plays. Play() on a playing source starts it again from
// the beginning. A source stops when it is disabled or destroyed; one that is not looping stops
// by itself at the end of its clip (the device releases it at the end of the frame).
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/scene/Component.h"

namespace Engine {

class ComponentRegistry;

class AudioSource : public Component {
public:
    static void Bind(ComponentRegistry& registry);

    AudioClipRef clip;
    bool loop = false;
    bool playOnStart = false;  // plays when it wakes
    float volume = 1.0f;
    float pitch = 1.0f;

    void Play();
    void Stop();
    bool IsPlaying() const;

    void SetLoop(bool value);
    void SetVolume(float value);
    void SetPitch(float value);

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    VoiceSettings Settings() const { return {loop, volume, pitch}; }
    void PushSettings();

    VoiceId voice = 0;
};

}  // namespace Engine
