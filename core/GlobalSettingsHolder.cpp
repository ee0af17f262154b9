#include "core/GlobalSettingsHolder.h"

#include "engine/app/App.h"

namespace {

// The cache belongs to the app's assets: a new app (a test's, say) loads its own.
template <typename T>
const T* Cached(std::shared_ptr<const T>& cache, uint64_t& owner) {
    Engine::Assets& assets = Engine::App::Current().GetAssets();
    if (owner != assets.Id()) {
        cache.reset();
        owner = assets.Id();
    }
    if (!cache) cache = assets.Load<T>(T::RESOURCE_NAME);
    return cache.get();
}

std::shared_ptr<const Quillmoor::Core::GlobalSettings> globalSettings;
std::shared_ptr<const Quillmoor::Core::UISettings> uiSettings;
std::shared_ptr<const Quillmoor::Core::LevelSettings> levelSettings;
uint64_t globalOwner = 0, uiOwner = 0, levelOwner = 0;

}  // namespace

const Quillmoor::Core::GlobalSettings* GlobalSettingsHolder::GlobalSettings() {
    return Cached(globalSettings, globalOwner);
}

const Quillmoor::Core::UISettings* GlobalSettingsHolder::UISettings() { return Cached(uiSettings, uiOwner); }

const Quillmoor::Core::LevelSettings* GlobalSettingsHolder::LevelSettings() {
    return Cached(levelSettings, levelOwner);
}
