#include "core/PrefsBrain.h"

#include <algorithm>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace Quillmoor::Core {
namespace {
Engine::Prefs& Store() { return Engine::App::Current().GetPrefs(); }
}  // namespace

int PrefsBrain::LevelIndex() { return Store().GetInt(KEY_LEVELINDEX, 0); }
void PrefsBrain::SetLevelIndex(int value) { Store().SetInt(KEY_LEVELINDEX, value); }
int PrefsBrain::LevelNumber() { return Store().GetInt(KEY_LEVELNUM, 1); }
void PrefsBrain::SetLevelNumber(int value) { Store().SetInt(KEY_LEVELNUM, value); }

// The number counts the levels played, so it is at least 1 and, when it has to be made up, at
// least the index's own place (index + 1); it may lag behind that in play, since bonus and named
// levels do not count. An index outside the list (a damaged store, or a longer list of old)
// cannot tell which pass of the looping campaign the player is on: it wraps into the list as the
// campaign would have looped, and the number the player has seen is kept unless it is below the
// wrapped place. A number below 1, or none beside a stored index, becomes the index's place.
int PrefsBrain::RepairLevelProgress(int levelCount) {
    const int index = LevelIndex();
    const int number = LevelNumber();
    if (index < 0 || index >= levelCount) {
        const int wrapped = ((index % levelCount) + levelCount) % levelCount;
        const int shown = std::max(number, wrapped + 1);
        Engine::Log::Warning("[PrefsBrain] Stored level index " + std::to_string(index) + " is outside the " +
                             std::to_string(levelCount) + " levels; continuing at index " + std::to_string(wrapped) +
                             " as level " + std::to_string(shown));
        SetLevelIndex(wrapped);
        SetLevelNumber(shown);
        return wrapped;
    }
    if (number < 1) {
        Engine::Log::Warning("[PrefsBrain] Stored level number " + std::to_string(number) +
                             " is below 1; continuing as level " + std::to_string(index + 1));
        SetLevelNumber(index + 1);
    } else if (Store().HasKey(KEY_LEVELINDEX) && !Store().HasKey(KEY_LEVELNUM)) {
        // The store has already said that it lost the number.
        SetLevelNumber(index + 1);
    }
    return index;
}

void PrefsBrain::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<PrefsBrain>("PrefsBrain");
}

}  // namespace Quillmoor::Core
