/*
 * Turns a data error into a card with one button. Watch routes the scene's faults to Show, which
 * finds or creates the single ErrorCard and ignores the call while its card is active; Present
 * builds the objects on first use and fills in the texts. Present also picks the action, and
 * OnAction later follows that same choice, so the caption and the effect of the button agree.
 */
#include "core/ErrorCard.h"

#include "core/GameBrain.h"
#include "core/GlobalSettingsHolder.h"
#include "core/LevelBrain.h"
#include "core/states/MainMenuState.h"
#include "engine/assets/DataError.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace Quillmoor::Core {
namespace {

#ifdef __EMSCRIPTEN__
// A page cannot quit: it starts again from the loading screen instead.
EM_JS(void, SgReloadPage, (), { location.reload(); });
#endif

// The card's colours: the fail panel's dim, card and heading.
constexpr Engine::Vec4 DIM{0.05f, 0.07f, 0.12f, 0.85f};
constexpr Engine::Vec4 CARD{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Engine::Vec4 INK{0.15f, 0.18f, 0.3f, 1.0f};
constexpr Engine::Vec4 WARN{0.96f, 0.45f, 0.38f, 1.0f};
constexpr Engine::Vec4 BUTTON{0.3f, 0.75f, 0.4f, 1.0f};

// Tells a handler of one listener from any other on the scene's fault event.
const int FAULT_KEY = 0;

// Anchors and pivot all sit at the centre, so the position is an offset between the centres of
// parent and child. In the 1000 high frame, whose edges are at 500 and -500, a heading 120 high at
// y 370 spans 310 to 430.
Engine::RectTransform& Box(Engine::Object& parent, const std::string& name, Engine::Vec2 position, Engine::Vec2 size) {
    Engine::Object* object = Engine::App::Current().GetScene().CreateObject(name, &parent);
    auto* rect = object->AddComponent<Engine::RectTransform>();
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return *rect;
}

// Without a sprite the image is a plain coloured rectangle. Sliced drawing stretches a sprite's
// middle and keeps its corners in shape at these large sizes.
Engine::Image& Fill(Engine::RectTransform& rect, const Engine::Vec4& color, const std::string& sprite = "") {
    auto* image = rect.GetObject().AddComponent<Engine::Image>();
    image->SetColor(color);
    if (!sprite.empty()) {
        image->SetSprite(sprite);
        image->type = Engine::ImageType::Sliced;
    }
    return *image;
}

Engine::Text& Label(Engine::RectTransform& rect, const std::string& text, float size, const Engine::Vec4& color) {
    auto* label = rect.GetObject().AddComponent<Engine::Text>();
    label->SetText(text);
    label->fontSize = size;
    label->SetColor(color);
    // A caption lies over its button, so it must let touches through for the button to receive
    // them.
    label->raycastTarget = false;
    return *label;
}

// Whether another level may still be played after this file broke one: the file is a level's
// own (its data or its board) and the list has others.
bool AnotherLevelMayPlay(const std::string& file) {
    // The instance check matters beyond this function: OnAction calls LoadNextLevel on that
    // instance without testing it, relying on NextLevel being chosen just when it existed.
    if (file.find("Levels/") == std::string::npos || !Level::LevelBrain::Instance()) return false;
    try {
        const LevelSettings* settings = GlobalSettingsHolder::LevelSettings();
        // With a single level in the list the next one would be the broken one again, so the
        // answer is no.
        return settings && settings->Levels.size() > 1;
    } catch (const Engine::DataError&) {
        return false;  // reported where it was first read
    }
}

}  // namespace

void ErrorCard::Watch(Engine::App& app) {
    auto& faults = app.GetScene().OnFault;
    // Removing first makes repeated calls harmless: each start of the game calls Watch, yet one
    // listener remains. With a null owner, the key alone identifies it.
    faults.Remove(static_cast<void*>(nullptr), &FAULT_KEY);
    faults.Add(
        static_cast<void*>(nullptr),
        [](const std::exception& error) {
            // Faults of other exception types are passed over, as they carry no file to name.
            if (const auto* data = dynamic_cast<const Engine::DataError*>(&error)) Show(*data);
        },
        &FAULT_KEY);
}

void ErrorCard::Show(const std::string& file, const std::string& problem) {
    Engine::Scene& scene = Engine::App::Current().GetScene();
    ErrorCard* shown = scene.FindObjectOfType<ErrorCard>();
    if (!shown) shown = scene.CreateObject(OBJECT_NAME)->AddComponent<ErrorCard>();
    if (shown->card && shown->card->ActiveSelf()) return;
    shown->Present(file, problem);
}

void ErrorCard::Show(const Engine::DataError& error) {
    // The field, when known, goes in front: field "Prefab" with problem "is missing" gives the
    // detail "Prefab: is missing".
    Show(error.file, error.field.empty() ? error.problem : error.field + ": " + error.problem);
}

// Called once per component, while `card` is still unset. The card is a child panel, so hiding it
// leaves the root and this component in place for the next error.
void ErrorCard::Build() {
    Engine::Object& root = GetObject();
    root.AddComponent<Engine::Canvas>()->sortOrder = SORT_ORDER;
    Engine::Object* panel = Engine::App::Current().GetScene().CreateObject("Panel", &root);
    auto* whole = panel->AddComponent<Engine::RectTransform>();
    // Corner to corner anchors with no extra size make the panel cover the whole canvas at any
    // resolution.
    whole->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    whole->SetSizeDelta({0.0f, 0.0f});
    // The dim takes every touch: nothing under the card can be pressed while it shows.
    Fill(*whole, DIM).raycastTarget = true;
    Engine::RectTransform& frame = Box(*panel, "ErrorCardFrame", {0, 40}, {900, 1000});
    Fill(frame, CARD, "Panel");
    Engine::Object& c = frame.GetObject();
    Label(Box(c, "Heading", {0, 370}, {820, 120}), "Something is broken", 72, INK);
    Engine::Text& text = Label(Box(c, "Body", {0, 170}, {800, 240}), "", 46, INK);
    text.autoSize = true;
    body = &text;
    Engine::Text& fine = Label(Box(c, "Detail", {0, -80}, {800, 260}), "", 34, WARN);
    fine.autoSize = true;
    fine.fontSizeMin = 22;
    detail = &fine;
    Engine::RectTransform& button = Box(c, "ActionButton", {0, -350}, {600, 170});
    Fill(button, BUTTON, "Button");
    button.GetObject().AddComponent<Engine::Button>()->OnClick.Add(this, [this] { OnAction(); });
    Engine::RectTransform& caption = Box(button.GetObject(), "Label", {0, 0}, {560, 150});
    label = &Label(caption, "", 64, Engine::Vec4(1.0f));
    card = panel;
}

// Every text is set anew on each call, since the objects are kept from an earlier error.
void ErrorCard::Present(const std::string& file, const std::string& problem) {
    if (!card) Build();
    action = AnotherLevelMayPlay(file) ? Action::NextLevel : Action::Quit;
    const std::string what = action == Action::NextLevel ? "This level cannot be played:" : "The game cannot go on:";
    body->SetText(what + " the file " + file + " is damaged.");
    detail->SetText(problem);
    message = body->text + "\n" + problem;
#ifdef __EMSCRIPTEN__
    label->SetText(action == Action::NextLevel ? "NEXT LEVEL" : "RELOAD");
#else
    label->SetText(action == Action::NextLevel ? "NEXT LEVEL" : "QUIT");
#endif
    card->SetActive(true);
}

void ErrorCard::OnAction() {
    // Hidden before anything is loaded, because Show ignores errors while the card is active, and
    // the one caught below has to appear.
    card->SetActive(false);
    if (action == Action::NextLevel) {
        // The broken level is passed by, as a won one would be; a next one that breaks too
        // brings the card back.
        try {
            Level::LevelBrain::Instance()->LoadNextLevel();
        } catch (const Engine::DataError& error) {
            Show(error);
            // Leaving here keeps the game out of the main menu state when the next level did not
            // load.
            return;
        }
        if (GameBrain* brain = GameBrain::Instance()) brain->SetState(States::MainMenuState::Instance());
        return;
    }
#ifdef __EMSCRIPTEN__
    SgReloadPage();
#else
    Engine::App::Current().Quit();
#endif
}

}  // namespace Quillmoor::Core
