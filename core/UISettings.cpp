/*
 * Reads the UI choices and the catalogue of screen templates from one asset, where the row
 * callback fills the same settings object that is returned.
 */
#include "core/UISettings.h"

namespace Quillmoor::Core {

UISettings UISettings::Read(const Engine::DataReader& r) {
    r.OnlyFields({"UITemplate", "TutorialType", "templatePrefabs"});
    UISettings settings;
    settings.UITemplate = r.Get<Enum_UITemplates>("UITemplate", Enum_UITemplates::Default);
    settings.TutorialType = r.Get<Enum_Tutorials>("TutorialType", Enum_Tutorials::TapToPlay);
    r.ForEach("templatePrefabs", [&](const Engine::DataReader& row) {
        row.OnlyFields({"UITemplate", "prefab"});
        // A row without a prefab still loads, with an empty reference, whereas its UITemplate has
        // no fallback.
        settings.templatePrefabs.push_back(
            {row.Get<Enum_UITemplates>("UITemplate"), row.Get<Engine::TemplateRef>("prefab", {})});
    }, true);
    return settings;
}

}  // namespace Quillmoor::Core
