#include "core/PrefsBrain.h"

namespace Quillmoor::Core {
namespace {
Engine::Prefs& Store() { return Engine::App::Current().GetPrefs(); }
}  // namespace

int PrefsBrain::LevelIndex() { return Store().GetInt(KEY_LEVELINDEX, 0); }
void PrefsBrain::SetLevelIndex(int value) { Store().SetInt(KEY_LEVELINDEX, value); }
int PrefsBrain::LevelNumber() { return Store().GetInt(KEY_LEVELNUM, 1); }
void PrefsBrain::SetLevelNumber(int value) { Store().SetInt(KEY_LEVELNUM, value); }

}  // namespace Quillmoor::Core
