/*
 * Mirrors the preferences store's unsaved reason onto a notice, where an empty reason means
 * hidden.
 */
#include "ui/SaveNotice.h"

#include "engine/app/App.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/prefs/Prefs.h"

namespace Quillmoor::Core::UI {

void SaveNotice::Update() {
    const std::string& reason = Engine::App::Current().GetPrefs().UnsavedReason();
    Engine::Object* shown = notice.Get();
    // Skips frames where nothing changed. Comparing the active state too corrects a notice that
    // starts out visible with no reason to show.
    if (!shown || (reason == shownReason && shown->ActiveSelf() == !reason.empty())) return;
    shownReason = reason;
    if (Engine::Text* line = label.Get()) line->SetText(PREFIX + reason);
    shown->SetActive(!reason.empty());
}

void SaveNotice::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<SaveNotice>("SaveNotice")
        .Field("notice", &SaveNotice::notice)
        .Field("label", &SaveNotice::label);
}

}  // namespace Quillmoor::Core::UI
