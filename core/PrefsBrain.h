#pragma once
// PrefsBrain: the player's level progress in the preference store. Every read asks the store
// and every write stores at once; nothing is cached.
#include "core/Singleton.h"

namespace Engine {
class ComponentRegistry;
}

namespace Quillmoor::Core {

class PrefsBrain : public Helpers::Singleton<PrefsBrain> {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    static constexpr const char* KEY_LEVELINDEX = "levelindex";
    static constexpr const char* KEY_LEVELNUM = "levelnum";

    // The position of the current level in the level list; 0 at first launch.
    static int LevelIndex();
    static void SetLevelIndex(int value);
    // The level number shown to the player and reported to analytics; 1 at first launch.
    static int LevelNumber();
    static void SetLevelNumber(int value);
    // Puts the stored progress right for a list of `levelCount` levels and returns the index to
    // play; at start-up, before the level shows. A change is stored, with one warning.
    static int RepairLevelProgress(int levelCount);
};

}  // namespace Quillmoor::Core
