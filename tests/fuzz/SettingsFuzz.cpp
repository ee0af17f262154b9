// The settings assets: the same text read as each of them (Global, Level and UI Settings, and a
// level's data), through the asset loader as the game loads them by resource name.
#include "core/GlobalSettings.h"
#include "core/LevelData.h"
#include "core/LevelSettings.h"
#include "core/UISettings.h"
#include "engine/assets/Assets.h"
#include "fuzz/FuzzTarget.h"

namespace {

constexpr const char* SETTINGS = "Fuzz/Settings";

template <typename T>
void ReadAs() {
    Engine::Assets assets(Fuzz::ScratchData());
    try {
        assets.Load<T>(SETTINGS);
    } catch (const Engine::DataError&) {
    }
}

void Settings(std::string_view input) {
    Fuzz::WriteData(SETTINGS, input);
    ReadAs<Quillmoor::Core::GlobalSettings>();
    ReadAs<Quillmoor::Core::LevelSettings>();
    ReadAs<Quillmoor::Core::UISettings>();
    ReadAs<Quillmoor::Core::Level::LevelData>();
}

}  // namespace

SG_FUZZ_TARGET(settings, Settings);
