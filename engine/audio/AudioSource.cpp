/*
 * Plays a clip through the device that the service table holds at the time of each call,
 * remembering only the id of its latest voice. The device releases finished voices by itself, so
 * that id may be out of date; stopping or changing such a voice does nothing.
 */
#include "engine/audio/AudioSource.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/ServiceTable.h"

namespace Engine {
namespace {

AudioDevice* Device() { return ServiceTable::Find<AudioDevice>(); }

}  // namespace

void AudioSource::Play() {
    AudioDevice* device = Device();
    if (!device) return;
    // Ends the previous voice first, as its id is about to be overwritten.
    device->Stop(voice);
    voice = device->Play(clip, Settings());
}

void AudioSource::Stop() {
    if (AudioDevice* device = Device()) device->Stop(voice);
    voice = 0;
}

bool AudioSource::IsPlaying() const {
    const AudioDevice* device = Device();
    return device && voice != 0 && device->IsPlaying(voice);
}

void AudioSource::SetLoop(bool value) {
    // The field is kept even when nothing plays, and the next Play picks it up.
    loop = value;
    PushSettings();
}

void AudioSource::SetVolume(float value) {
    volume = value;
    PushSettings();
}

void AudioSource::SetPitch(float value) {
    pitch = value;
    PushSettings();
}

void AudioSource::PushSettings() {
    if (AudioDevice* device = Device()) device->Change(voice, Settings());
}

void AudioSource::Awake() {
    if (playOnStart) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Bind(ComponentRegistry& registry) {
    registry.Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("playOnStart", &AudioSource::playOnStart)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch);
}

}  // namespace Engine
