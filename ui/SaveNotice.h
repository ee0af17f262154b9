#pragma once
// SaveNotice: a small line at the foot of the screen while the player's progress cannot be
// written ("Progress not saved: disk full"), over the board and the city alike. It goes as soon
// as a save succeeds; the store keeps trying meanwhile.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace Engine {
class ComponentRegistry;
}

namespace Quillmoor::Core::UI {

class SaveNotice final : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    static constexpr const char* PREFIX = "Progress not saved: ";

    // Shown while the store cannot write; holds the line.
    Engine::Ref<Engine::Object> notice;
    Engine::Ref<Engine::Text> label;

    void Update() override;

private:
    std::string shownReason;
};

}  // namespace Quillmoor::Core::UI
