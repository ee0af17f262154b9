/*
 * Serves the three settings assets from static slots, all through Cached. A slot carries the Id of
 * the Assets it was filled from, and its shared pointer backs the raw pointer that callers get.
 */
#include "core/GlobalSettingsHolder.h"

#include <memory>

#include "engine/app/App.h"
#include "engine/assets/Assets.h"
#include "engine/assets/DataError.h"

namespace {

// The cache belongs to the app's assets: a new app (a test's, say) loads its own.
template <typename T>
struct Slot {
    std::shared_ptr<const T> asset;
    uint64_t owner = 0;
    bool broken = false;  // its error has been thrown once
};

template <typename T>
const T* Cached(Slot<T>& slot) {
    Engine::Assets& assets = Engine::App::Current().GetAssets();
    if (slot.owner != assets.Id()) slot = Slot<T>{nullptr, assets.Id(), false};
    // A missing asset leaves both members unset, so the next call gets past this line and loads
    // again.
    if (slot.asset || slot.broken) return slot.asset.get();
    try {
        slot.asset = assets.Load<T>(T::RESOURCE_NAME);
    } catch (const Engine::DataError&) {
        slot.broken = true;
        throw;
    }
    return slot.asset.get();
}

Slot<Quillmoor::Core::GlobalSettings> globalSettings;
Slot<Quillmoor::Core::UISettings> uiSettings;
Slot<Quillmoor::Core::LevelSettings> levelSettings;

}  // namespace

const Quillmoor::Core::GlobalSettings* GlobalSettingsHolder::GlobalSettings() {
    return Cached(globalSettings);
}

const Quillmoor::Core::UISettings* GlobalSettingsHolder::UISettings() { return Cached(uiSettings); }

const Quillmoor::Core::LevelSettings* GlobalSettingsHolder::LevelSettings() {
    return Cached(levelSettings);
}

bool GlobalSettingsHolder::GlobalSettingsBroken() {
    // This does not go through Cached, so the slot may still hold an earlier app's flag; the owner
    // test rules that out.
    return globalSettings.broken && globalSettings.owner == Engine::App::Current().GetAssets().Id();
}
