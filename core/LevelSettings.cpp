/*
 * Resolves each listed name to its loaded level, keeping the list's order.
 */
#include "core/LevelSettings.h"

#include "engine/assets/Assets.h"

namespace Quillmoor::Core {

LevelSettings LevelSettings::Read(const Engine::DataReader& r) {
    r.OnlyFields({"Levels"});
    LevelSettings settings;
    r.ForEach("Levels", [&](const Engine::DataReader& entry) {
        const std::string name = entry.As<std::string>();
        std::shared_ptr<const Level::LevelData> level;
        if (r.GetAssets()) level = r.GetAssets()->Load<Level::LevelData>(name);
        if (!level) entry.Fail("no level data named \"" + name + "\"");
        settings.Levels.push_back(std::move(level));
    });
    // LevelBrain takes front() of this list and PrefsBrain divides by its size, so neither would
    // cope with an empty one.
    if (settings.Levels.empty()) r.Field("Levels").Fail("the game needs at least one level");
    return settings;
}

}  // namespace Quillmoor::Core
