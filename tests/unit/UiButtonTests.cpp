// Buttons: when a press becomes a click, the pressed look, what shields a button, and clicks
// that call operations named in a template.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/assets/DataError.h"
#include "engine/assets/Templates.h"
#include "engine/scene/Scene.h"
#include "support/UiFixture.h"

namespace Engine {
namespace {

using TestSupport::UiTest;

// The button's rect: centred, 200 x 100 units, so 220..320 x 455..505 pixels at 540 x 960.
constexpr Vec2 INSIDE{270, 480};
// A second point within the same rect, 40 pixels to the right and 20 down, so a release need not
// be where the press was.
constexpr Vec2 INSIDE_TOO{310, 500};
// Misses the rect on both axes.
constexpr Vec2 OUTSIDE{100, 100};

// Each test starts with one canvas, one button at its centre and a click counter at 0. Play feeds
// the pointer events in, and the tests then read the counter or the button's state.
class UiButtonTest : public UiTest {
protected:
    UiButtonTest() {
        canvas = MakeCanvas();
        image = MakeImage(canvas, "Button", {0, 0}, {200, 100}, "Button");
        button = image->GetObject().AddComponent<Button>();
        // The counter is the first handler on the button; a test that adds another still has its
        // clicks counted here.
        button->OnClick.Add(static_cast<void*>(nullptr), [this] { ++clicks; });
    }
    struct Step {
        enum Kind { Press, Move, Release } kind;
        Vec2 at;
    };
    // Plays the events in order through the headless input, the same way for each kind, so a case
    // is just a list of steps.
    void Play(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            if (step.kind == Step::Press) App().Headless().Press(step.at);
            if (step.kind == Step::Move) App().Headless().Move(step.at);
            if (step.kind == Step::Release) App().Headless().Release(step.at);
            // One frame for each event, so the UI sees a press, a move and a release apart and has
            // to remember the pressed button between frames.
            App().Step();
        }
    }
    Object* canvas;
    Image* image;
    Button* button;
    int clicks = 0;
};

TEST_F(UiButtonTest, ClicksOnlyOnAReleaseOverTheButtonThatWasPressed) {
    using S = Step;
    // The steps to play, whether the button takes input, and the clicks that must come out.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool interactable;
        int clicks;
    };
    const Case cases[] = {
        {"press and release inside", {{S::Press, INSIDE}, {S::Release, INSIDE_TOO}}, true, 1},
        {"slide off and release outside", {{S::Press, INSIDE}, {S::Move, OUTSIDE}, {S::Release, OUTSIDE}}, true, 0},
        {"slide off and back", {{S::Press, INSIDE}, {S::Move, OUTSIDE}, {S::Move, INSIDE}, {S::Release, INSIDE}}, true, 1},
        {"press outside, release inside", {{S::Press, OUTSIDE}, {S::Move, INSIDE}, {S::Release, INSIDE}}, true, 0},
        {"not interactable", {{S::Press, INSIDE}, {S::Release, INSIDE}}, false, 0},
    };
    for (const Case& c : cases) {
        // All cases share one button, so the count and the interactable flag are set again for
        // each.
        clicks = 0;
        button->interactable = c.interactable;
        Play(c.steps);
        EXPECT_EQ(clicks, c.clicks) << c.name;
        // Whatever the outcome, the release must let go of the button. One still held would carry
        // over into the next case.
        EXPECT_EQ(Ui().PressedButton(), nullptr) << c.name;
    }
}

TEST_F(UiButtonTest, LooksPressedWhileHeldOverIt) {
    button->transition = ButtonTransition::ColorTintAndScale;
    image->color = Vec4(0.2f, 0.6f, 1.0f, 1.0f);
    App().Step();
    // The horizontal scale at rest, read after a step so that the layout is up to date. The
    // pressed and released sizes are both measured against it.
    const float width = image->GetRectTransform()->Matrix().axisX.x;
    App().Headless().Press(INSIDE);
    App().Step();
    EXPECT_TRUE(button->IsPressed());
    // The tint multiplies the colour channel by channel at drawing time only.
    EXPECT_EQ(image->DrawColor(), image->color.Value() * button->pressedColor.Value());
    EXPECT_FLOAT_EQ(image->GetRectTransform()->Matrix().axisX.x, width * button->pressedScale);
    EXPECT_EQ(image->GetColor(), Vec4(0.2f, 0.6f, 1.0f, 1.0f));  // the colour itself is untouched
    // The pointer is still down here: leaving the button is enough to end the pressed look.
    App().Headless().Move(OUTSIDE);
    App().Step();
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(image->DrawColor(), image->color);
    // Back over the button and up again with no step in between, so both events reach the UI
    // together. The two steps after it leave time for the look to settle.
    App().Headless().Move(INSIDE);
    App().Headless().Release(INSIDE);
    App().Step(2);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FLOAT_EQ(image->GetRectTransform()->Matrix().axisX.x, width);
    // The disabled tint must show without any pointer event.
    button->interactable = false;
    App().Step();
    EXPECT_EQ(image->DrawColor(), image->color.Value() * button->disabledColor.Value());
}

TEST_F(UiButtonTest, WhatLiesOverAButtonShieldsItButItsOwnLabelDoesNot) {
    // Covers the whole button, so the press lands on the label first and has to find its way up to
    // the button on the parent.
    Text* label = MakeBox(&image->GetObject(), "Label", {0, 0}, {200, 100})->GetObject().AddComponent<Text>();
    label->text = "Go";
    Play({{Step::Press, INSIDE}, {Step::Release, INSIDE}});
    EXPECT_EQ(clicks, 1);

    // Made last under the canvas, so it lies over the button. Being mostly see-through does not
    // matter: it still takes the press, and the count stays at 1.
    Image* cover = MakeImage(canvas, "Cover", {0, 0}, {1080, 1920});
    cover->color = Vec4(0, 0, 0, 0.3f);
    Play({{Step::Press, INSIDE}, {Step::Release, INSIDE}});
    EXPECT_EQ(clicks, 1);
    // The cover is still drawn, but presses now pass through it to the button.
    cover->raycastTarget = false;
    Play({{Step::Press, INSIDE}, {Step::Release, INSIDE}});
    EXPECT_EQ(clicks, 2);
    // A button on an inactive object takes nothing.
    image->GetObject().SetActive(false);
    Play({{Step::Press, INSIDE}, {Step::Release, INSIDE}});
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiButtonTest, AClickThatClosesItsOwnScreenIsSafe) {
    // Runs after the counting handler and destroys the canvas, and with it the button whose click
    // is still being handled.
    button->OnClick.Add(static_cast<void*>(nullptr), [this] { App().GetScene().Destroy(canvas); });
    // The second press and release find no button left, so the count must stay at 1.
    Play({{Step::Press, INSIDE}, {Step::Release, INSIDE}, {Step::Press, INSIDE}, {Step::Release, INSIDE}});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Ui().IsPointerOverUi(INSIDE));
}

// A component with an operation that templates may call.
class ClickCounter final : public Component {
public:
    // Adds up instead of overwriting, so a click delivered twice would show as 10 and not 5.
    void Add(int amount) { total += amount; }
    int total = 0;
};

// The button has the same centred 200 x 100 rect as in the tests above, so INSIDE hits it. Its
// click finds the counter by the id given to that component, not by the object's name. The label's
// anchors span its parent with a sizeDelta of 0, so it fills the button. SPRITE is a placeholder
// that ScreenTemplate replaces.
const char* const SCREEN_TEMPLATE = R"({
  "name": "Screen",
  "components": [{"type": "Canvas", "sortOrder": 2}],
  "children": [
    {"name": "Counter", "components": [{"type": "ClickCounter", "id": "counter"}]},
    {"name": "Restart",
     "components": [
       {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
        "anchoredPosition": [0, 0], "sizeDelta": [200, 100]},
       {"type": "Image", "sprite": "SPRITE", "imageType": "Sliced", "color": [1, 0.5, 0.4, 1]},
       {"type": "Button", "transition": "Scale",
        "onClick": [{"target": {"ref": "counter"}, "method": "Add", "argument": 5}]}],
     "children": [
       {"name": "Label",
        "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "Again <sprite name=\"Restart\">", "fontSize": 50, "alignment": "Center",
           "outlineWidth": 2, "raycastTarget": false}]}]}]
})";

std::string ScreenTemplate(const std::string& sprite) {
    std::string text = SCREEN_TEMPLATE;
    // The 6 is the length of SPRITE. The search minds case, so the lowercase "sprite" keys do not
    // match. Without the placeholder, find returns npos and replace throws.
    text.replace(text.find("SPRITE"), 6, sprite);
    return text;
}

TEST(UiTemplates, AButtonFromDataCallsItsOperationWithTheArgument) {
    TestSupport::GameWorld world;
    world.WriteData("Templates/UiScreen", ScreenTemplate("Button"));
    HeadlessApp& app = world.StartApp();
    // Must come before Spawn, which looks up both the type and the method by the names used in the
    // template.
    app.GetRegistry().Register<ClickCounter>("ClickCounter").Method("Add", &ClickCounter::Add);
    Object* screen = app.GetTemplates().Spawn("Templates/UiScreen");
    ASSERT_NE(screen, nullptr);
    auto* counter = screen->FindInChildren("Counter")->GetComponent<ClickCounter>();
    Object* restart = screen->FindInChildren("Restart");
    EXPECT_EQ(restart->GetComponent<Image>()->type, ImageType::Sliced);
    EXPECT_EQ(screen->GetComponent<Canvas>()->sortOrder, 2);
    app.Headless().Press(INSIDE);
    app.Headless().Release(INSIDE);
    // The press and the release were given without a step between them; two frames let the click
    // go through.
    app.Step(2);
    EXPECT_EQ(counter->total, 5);
    EXPECT_EQ(app.GetUiDrawList().commands.size(), 1u);
}

TEST(UiTemplates, AnUnknownSpriteInDataNamesTheFileAndField) {
    TestSupport::GameWorld world;
    // Misspelt on purpose; the error has to repeat the name as written.
    world.WriteData("Templates/UiScreen", ScreenTemplate("Buton"));
    HeadlessApp& app = world.StartApp();
    // Registered here too, so that the sprite is the only thing wrong with the template.
    app.GetRegistry().Register<ClickCounter>("ClickCounter").Method("Add", &ClickCounter::Add);
    try {
        app.GetTemplates().Spawn("Templates/UiScreen");
        ADD_FAILURE() << "spawned with an unknown sprite";
    } catch (const DataError& error) {
        EXPECT_EQ(TestSupport::AsInData(error.file, world.DataFolder()), "data/Templates/UiScreen.json");
        EXPECT_NE(error.field.find("sprite"), std::string::npos) << error.what();
        EXPECT_NE(error.problem.find("Buton"), std::string::npos) << error.what();
    }
    // A failed spawn must leave nothing behind: no half-built screen may stay in the scene.
    EXPECT_EQ(app.GetScene().Roots().size(), 0u);
}

}  // namespace
}  // namespace Engine
