// BrowserStatus: what the page may ask the running game, for its browser tests: the state, the
// level, the move counter, the balance, when the first gameplay frame was drawn, every slot of the
// current area with its car and where that car shows on the canvas, and the hint: whether it can
// be bought, the swipe its finger shows and where its button is. Browser builds only.
// It only reads: asking never changes the game, its store or its frame.
//
//   SgGameStatus()      the status as one JSON text, valid until the next call; {"started": false}
//                       until the game's app is up
//   SgAfterFrame()      the page calls it after every frame; it notes the first gameplay frame
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "board/BoardAdvisor.h"
#include "board/ICar.h"
#include "board/LevelSenario.h"
#include "core/GameBrain.h"
#include "core/LevelBrain.h"
#include "core/PrefsBrain.h"
#include "engine/app/App.h"
#include "engine/core/EnumInfo.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "ui/HintButton.h"
#include "upgrade/MoneyBrain.h"

namespace {

using Json = nlohmann::json;

const char* const CANVAS = "#canvas";
const float CAR_POINT_HEIGHT = 0.6f;  // a swipe aims at the car's roof, not its wheels

double firstGameplayFrameAt = -1.0;  // emscripten_get_now() after that frame, -1 before it

const char* StateName() {
    auto* brain = Quillmoor::Core::GameBrain::Instance();
    const auto* state = brain ? brain->GetStateBrain().CurrentState() : nullptr;
    return state ? state->Name() : "";
}

struct CssSize {
    double width = 0.0;
    double height = 0.0;
};

CssSize CanvasCssSize() {
    CssSize size;
    emscripten_get_element_css_size(CANVAS, &size.width, &size.height);
    return size;
}

// A framebuffer pixel (from the bottom-left, as the camera and the UI give them) in CSS pixels
// from the canvas's top-left.
Json CssPixel(float x, float y, CssSize css) {
    const Engine::Vec2i framebuffer = Engine::Camera::Viewport();
    const double sx = css.width / std::max(1, framebuffer.x);
    const double sy = css.height / std::max(1, framebuffer.y);
    return {{"x", x * sx}, {"y", (framebuffer.y - y) * sy}};
}

Json CssPoint(const Engine::Camera& camera, const Engine::Vec3& world, CssSize css) {
    const Engine::Vec3 pixel = camera.WorldToScreenPoint(world + Engine::Vec3(0.0f, CAR_POINT_HEIGHT, 0.0f));
    return CssPixel(pixel.x, pixel.y, css);
}

// The player can swipe a car whose collider the pointer's ray can hit and that no action holds.
bool Swipeable(const GAME::Scripts::ICar& car) {
    const auto* collider = car.GetObject().GetComponent<Engine::BoxCollider>();
    return collider && collider->IsActiveAndEnabled() && !car.isBusy;
}

Json Slots(CssSize css) {
    Json slots = Json::array();
    auto* senario = GAME::Scripts::LevelSenario::Instance();
    const auto* area = senario ? senario->CurrentArea() : nullptr;
    if (!area) return slots;
    const Engine::Camera* camera = Engine::Camera::Main();
    for (const auto& row : area->carSlots) {
        for (const auto& slotRef : row) {
            const GAME::Scripts::CarSlot* slot = slotRef.Get();
            if (!slot) continue;
            Json entry = {{"x", slot->myCoords.x}, {"y", slot->myCoords.y}, {"busy", slot->isBusy},
                          {"canMoveCar", slot->canMoveCar}, {"car", nullptr}};
            const GAME::Scripts::ICar* car = slot->myCar.Get();
            if (car) {
                const bool ambulance = car->carType == Enum_CarType::Emergency;
                entry["car"] = {{"color", std::string(Engine::EnumName(car->carColor))},
                                {"level", ambulance ? Json("ambulance") : Json(int(car->carType))},
                                {"swipeable", Swipeable(*car)}};
            }
            // Where the car shows, or where one would stand in an empty slot.
            const Engine::Vec3 at = car ? car->GetTransform().Position() : slot->GetTransform().Position();
            if (camera) entry["screen"] = CssPoint(*camera, at, css);
            slots.push_back(std::move(entry));
        }
    }
    return slots;
}

Json CoordsJson(GAME::Board::Coords c) { return {{"x", c.x}, {"y", c.y}}; }

// The hint as the player sees it: whether its button takes a tap, the swipe the finger shows
// (slot coordinates, as in "slots"), the button's drawn centre, the milliseconds of slices the
// search of the board as it stands has taken, and whether it ended without a hint to give.
Json Hint(CssSize css) {
    const auto* advisor = GAME::Scripts::BoardAdvisor::Instance();
    const auto* button = Engine::App::Current().GetScene().FindObjectOfType<Quillmoor::Core::UI::HintButton>();
    const GAME::Board::Swipe* shown = advisor ? advisor->ShownHint() : nullptr;
    Json hint = {{"ready", button && button->Ready()}, {"shown", shown != nullptr},
                 {"at", shown ? CoordsJson(shown->at) : Json(nullptr)},
                 {"direction", shown ? CoordsJson(shown->direction) : Json(nullptr)}, {"button", nullptr},
                 {"searchMs", advisor ? advisor->SearchMilliseconds() : 0.0},
                 {"none", advisor && advisor->Verdict().Done() && !advisor->Verdict().HasHint()}};
    if (const auto* rect = button ? button->GetObject().GetComponent<Engine::RectTransform>() : nullptr) {
        Engine::Vec2 corners[4];
        rect->ScreenCorners(corners);
        const Engine::Vec2 centre = (corners[0] + corners[2]) * 0.5f;
        hint["button"] = CssPixel(centre.x, centre.y, css);
    }
    return hint;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* SgGameStatus() {
    static std::string text;
    Json status;
    status["started"] = Engine::App::HasCurrent();
    if (!Engine::App::HasCurrent()) {
        text = status.dump();
        return text.c_str();
    }
    status["state"] = StateName();
    status["levelNumber"] = Quillmoor::Core::PrefsBrain::LevelNumber();
    auto* levels = Quillmoor::Core::Level::LevelBrain::Instance();
    status["levelName"] = levels && levels->currentLevel ? levels->currentLevel->levelName : "";
    auto* senario = GAME::Scripts::LevelSenario::Instance();
    status["moves"] = senario ? Json(senario->CurrentMoveCount()) : Json(nullptr);
    auto* money = Quillmoor::Core::Money::MoneyBrain::Instance();
    status["balance"] = money ? Json(money->CurrentMoney()) : Json(nullptr);
    status["firstGameplayFrame"] = firstGameplayFrameAt >= 0.0;
    status["firstGameplayFrameAt"] = firstGameplayFrameAt >= 0.0 ? Json(firstGameplayFrameAt) : Json(nullptr);
    const CssSize css = CanvasCssSize();
    status["canvas"] = {{"width", css.width}, {"height", css.height}};
    status["slots"] = Slots(css);
    status["hint"] = Hint(css);
    text = status.dump();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void SgAfterFrame() {
    if (firstGameplayFrameAt < 0.0 && Engine::App::HasCurrent() && std::string(StateName()) == "GamePlayState")
        firstGameplayFrameAt = emscripten_get_now();
}

}  // extern "C"
