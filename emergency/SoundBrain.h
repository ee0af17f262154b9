#pragma once
// SoundBrain: the named sounds of the game. It comes up first at start-up: it restores the
// player's audio choice (muted or not, remembered across launches, applied as the engine's
// master mute), then loads every sound definition of "Sounds/SoundDatas/" and gives each one a
// child object of its own, named after the sound, with an audio source. Sounds are then played
// and stopped by their Enum_Sounds name; a name without a definition does nothing.
#include <memory>
#include <vector>

#include "core/Enums.h"
#include "core/Manager.h"
#include "core/SoundData.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Ref.h"

namespace Engine {
class ComponentRegistry;
}

namespace Quillmoor::Core::Sounds {

class SoundBrain : public Manager<SoundBrain, ManagerSlot::Sound> {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    static constexpr const char* AUDIO_KEY = "audioEnabled";
    // Where the definitions live in the project; the run-time load goes by SoundData::SOUND_FOLDER.
    static constexpr const char* BasePath = "data/Sounds/SoundDatas/";

    // One loaded definition and the source made for it.
    struct SoundsHolder {
        // Sets the source up from the definition and starts it if it plays on awake.
        SoundsHolder(Engine::AudioSource& source, std::shared_ptr<const SoundData> data);

        Engine::Ref<Engine::AudioSource> audioSource;
        std::shared_ptr<const SoundData> data;
    };

    // In load order (the folder's files sorted by name).
    std::vector<SoundsHolder> soundClasses;

    // Called once by GameBrain at start-up.
    void InitializeBrain();

    // Plays the sound from its start (again from the start if it is playing).
    void PlaySound(Enum_Sounds soundName);
    // PlaySound on the game's sound service; a game without one plays nothing.
    static void Play(Enum_Sounds soundName);
    void StopSound(Enum_Sounds soundName);
    // StopSound on the game's sound service, if there is one.
    static void Stop(Enum_Sounds soundName);
    void StopAllSound();

    bool IsMuted() const { return muted; }
    // Mutes or unmutes every sound and stores the choice.
    void SetMuted(bool value);

private:
    // The first holder whose audioName is the member's name; null if none.
    SoundsHolder* FindSound(Enum_Sounds targetSound);

    bool muted = false;
};

}  // namespace Quillmoor::Core::Sounds
