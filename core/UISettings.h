#pragma once
// UISettings ("UI Settings"): which screen template and which start tutorial the game shows.
#include <vector>

#include "core/Enums.h"
#include "engine/assets/DataReader.h"
#include "engine/assets/TemplateRef.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace Quillmoor::Core::UI {

// A catalogue row: the screen template of one kind.
struct UITemplates {
    Enum_UITemplates UITemplate = Enum_UITemplates::Default;
    Engine::TemplateRef prefab;
};

// A scene's tutorial object of one kind (a field of the screen template).
struct TutorialReference {
    Enum_Tutorials tutorialType = Enum_Tutorials::TapToPlay;
    Engine::Ref<Engine::Object> tutorialObject;
};

}  // namespace Quillmoor::Core::UI

namespace Quillmoor::Core {

struct UISettings {
    static constexpr const char* RESOURCE_NAME = "UI Settings";

    Enum_UITemplates UITemplate = Enum_UITemplates::Default;
    Enum_Tutorials TutorialType = Enum_Tutorials::TapToPlay;
    std::vector<UI::UITemplates> templatePrefabs;

    static UISettings Read(const Engine::DataReader& r);
};

}  // namespace Quillmoor::Core
