#pragma once
// ErrorCard: what the player sees when the game's data cannot be used: a card over everything
// that says in plain words that a file is broken, names it, and offers the one thing left to do:
// play the next level (when the broken file is one level's own and there are others), or quit.
//
// It is built in code, on a canvas of its own above every other, so that it shows whatever data
// is broken (the screen's own templates included). The scene's fault event brings it up: every
// data error that reaches a hook's guard or a scene load. Errors the game can do without (a
// sound, a sprite) are handled where they are read and never get here.
#include <string>

#include "engine/app/App.h"
#include "engine/assets/DataError.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace Quillmoor::Core {

class ErrorCard : public Engine::Component {
public:
    enum class Action { NextLevel, Quit };

    static constexpr const char* OBJECT_NAME = "ErrorCard";
    static constexpr int SORT_ORDER = 1000;

    // Listens to the app's scene faults for the rest of the app's life.
    static void Watch(Engine::App& app);
    // Shows the card for this broken file (made on first use); a card already showing keeps its
    // first error, which is the one that broke the rest.
    static void Show(const std::string& file, const std::string& problem);
    static void Show(const Engine::DataError& error);

    Action GetAction() const { return action; }
    const std::string& Message() const { return message; }

private:
    void Build();
    void Present(const std::string& file, const std::string& problem);
    void OnAction();

    Action action = Action::Quit;
    std::string message;
    Engine::Ref<Engine::Object> card;
    Engine::Ref<Engine::Text> body;
    Engine::Ref<Engine::Text> detail;
    Engine::Ref<Engine::Text> label;
};

}  // namespace Quillmoor::Core
