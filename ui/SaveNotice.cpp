#include "ui/SaveNotice.h"

#include "engine/app/App.h"

namespace Quillmoor::Core::UI {

void SaveNotice::Update() {
    const std::string& reason = Engine::App::Current().GetPrefs().UnsavedReason();
    Engine::Object* shown = notice.Get();
    if (!shown || (reason == shownReason && shown->ActiveSelf() == !reason.empty())) return;
    shownReason = reason;
    if (Engine::Text* line = label.Get()) line->SetText(PREFIX + reason);
    shown->SetActive(!reason.empty());
}

}  // namespace Quillmoor::Core::UI
