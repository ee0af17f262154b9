/*
 * Builds one audio source per sound definition and drives those sources by enum name.
 * InitializeBrain fills soundClasses, and the play and stop calls search that list, so until it
 * has run they find nothing to act on. The static Play and Stop forward to the current instance,
 * if there is one. The mute state is held in the member, the audio engine and the preferences, and
 * SetMuted updates them together.
 */
#include "emergency/SoundBrain.h"

#include "engine/app/App.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/DataError.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace Quillmoor::Core::Sounds {

SoundBrain::SoundsHolder::SoundsHolder(Engine::AudioSource& source, std::shared_ptr<const SoundData> definition)
    : audioSource(&source), data(std::move(definition)) {
    // The parameter has been moved from by now, so the values are read through the member.
    source.clip = data->audioClip;
    source.loop = data->isLoop;
    source.playOnStart = data->playOnAwake;
    source.volume = data->volume;
    source.pitch = data->pitch;
    // Started last, so that playback begins with the clip, volume and pitch set above.
    if (data->playOnAwake) source.Play();
}

void SoundBrain::InitializeBrain() {
    Engine::Log::Debug("[SoundBrain] InitializeBrain");
    Engine::App& app = Engine::App::Current();
    // The preference says "enabled", not "muted": 0 means muted, while a missing entry falls back
    // to 1, sound on.
    muted = app.GetPrefs().GetInt(AUDIO_KEY, 1) == 0;
    app.GetAudio().SetMuted(muted);

    // Sound is something the game can do without: a broken definition or sound file silences
    // that one sound, with a warning, and the rest of the game comes up.
    for (const std::string& name : app.GetAssets().List(SoundData::SOUND_FOLDER)) {
        std::shared_ptr<const SoundData> definition;
        try {
            definition = app.GetAssets().Load<SoundData>(name);
        } catch (const Engine::DataError& error) {
            Engine::Log::Warning(std::string("[SoundBrain] The sound is left out: ") + error.what());
        }
        // Covers both a load that threw above and one that returned null.
        if (!definition) continue;
        Engine::Object* object = app.GetScene().CreateObject(definition->audioName, &GetObject());
        auto& source = *object->AddComponent<Engine::AudioSource>();
        soundClasses.emplace_back(source, definition);
    }
}

SoundBrain::SoundsHolder* SoundBrain::FindSound(Enum_Sounds targetSound) {
    const std::string_view name = Engine::EnumName(targetSound);
    for (auto& holder : soundClasses)
        if (holder.data->audioName == name) return &holder;
    return nullptr;
}

void SoundBrain::PlaySound(Enum_Sounds soundName) {
    // The holder may outlast its source, so the reference is checked as well as the search result.
    if (SoundsHolder* holder = FindSound(soundName))
        if (auto* source = holder->audioSource.Get()) source->Play();
}

void SoundBrain::Play(Enum_Sounds soundName) {
    if (SoundBrain* sounds = Instance()) sounds->PlaySound(soundName);
}

void SoundBrain::StopSound(Enum_Sounds soundName) {
    if (SoundsHolder* holder = FindSound(soundName))
        if (auto* source = holder->audioSource.Get()) source->Stop();
}

void SoundBrain::Stop(Enum_Sounds soundName) {
    if (SoundBrain* sounds = Instance()) sounds->StopSound(soundName);
}

void SoundBrain::StopAllSound() {
    for (auto& holder : soundClasses)
        if (auto* source = holder.audioSource.Get()) source->Stop();
}

void SoundBrain::SetMuted(bool value) {
    muted = value;
    Engine::App& app = Engine::App::Current();
    app.GetAudio().SetMuted(value);
    // Inverted to match the key: muting writes 0, which InitializeBrain reads back as muted.
    app.GetPrefs().SetInt(AUDIO_KEY, value ? 0 : 1);
}

void SoundBrain::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<SoundBrain>("SoundBrain");
}

}  // namespace Quillmoor::Core::Sounds
