#pragma once
// AudioToggle: the sound button's two faces. While the sound is on it shows `soundOn` (a button
// that mutes, through the screen template's ToggleAudio), while it is off `soundOff` (one that
// unmutes). It reads the sound brain's state whenever it is shown and every frame after, so it
// shows the remembered choice from the first frame and follows a change from anywhere.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace Engine {
class ComponentRegistry;
}

namespace Quillmoor::Core::UI {

class AudioToggle final : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    Engine::Ref<Engine::Object> soundOn;
    Engine::Ref<Engine::Object> soundOff;

    void OnEnable() override { Show(); }
    void Update() override { Show(); }

private:
    void Show();
};

}  // namespace Quillmoor::Core::UI
