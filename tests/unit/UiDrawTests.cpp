// The UI system's order: ray casts (topmost first, skipping what is inactive or not a target)
// and the draw list (canvas sort order, then the hierarchy; one atlas for everything); graphics
// that keep their triangles between frames draw every change as a fresh graphic would.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/scene/Scene.h"
#include "support/UiFixture.h"

namespace Engine {
namespace {

using TestSupport::UiTest;

// Gives every image a tag in its colour and a name on its object, so that the drawing order reads
// back as a list of numbers and the hit order as a list of names.
class UiDrawTest : public UiTest {
protected:
    // A plain image whose colour tells it apart in the draw list.
    Image* Tagged(Object* parent, const std::string& name, Vec2 position, int tag) {
        Image* image = MakeImage(parent, name, position, {200, 200});
        // The tag travels in the red channel and must be from 0 to 255. Tag 9 becomes 9 / 255 and
        // returns as 9 once the colour is packed into bytes.
        image->color = Vec4(static_cast<float>(tag) / 255.0f, 0, 0, 1);
        return image;
    }
    // The tags of the quads in drawing order.
    std::vector<int> DrawnTags() {
        App().Step();
        std::vector<int> tags;
        const UiDrawList& list = App().GetUiDrawList();
        // A plain image is one quad of four vertices, so every fourth vertex starts a new one. Red
        // is the low byte of the packed colour. A sliced image or a text would repeat its tag for
        // each of its quads.
        for (size_t i = 0; i < list.vertices.size(); i += 4) tags.push_back(static_cast<int>(list.vertices[i].color & 0xFF));
        return tags;
    }
    std::vector<std::string> HitNames(Vec2 at) {
        std::vector<std::string> names;
        // Keeps the order of RaycastAll, which is what the tests compare.
        for (Graphic* graphic : Ui().RaycastAll(at)) names.push_back(graphic->GetObject().GetName());
        return names;
    }
};

TEST_F(UiDrawTest, RaycastsFindTheTopmostFirstAndSkipWhatCannotBeHit) {
    Object* low = MakeCanvas(0, "Low");
    Object* high = MakeCanvas(5, "High");
    Image* a = Tagged(low, "A", {0, 0}, 1);
    Tagged(&a->GetObject(), "AChild", {0, 0}, 2);
    // Shifted by 50 units but 200 wide, so it still covers the centre, where all four images
    // overlap.
    Image* b = Tagged(low, "B", {50, 0}, 3);
    Image* top = Tagged(high, "Top", {0, 0}, 4);
    const Vec2 centre(270, 480);
    // Top comes first for its canvas's higher sort order. Within Low the drawing order is
    // reversed: B is a later sibling than A, and AChild is drawn over its parent.
    EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"Top", "B", "AChild", "A"}));
    EXPECT_TRUE(Ui().IsPointerOverUi(centre));
    EXPECT_FALSE(Ui().IsPointerOverUi({5, 5}));

    // Three different ways to be left out: not a target, a disabled component, and an inactive
    // object. Only A remains.
    top->raycastTarget = false;
    b->SetEnabled(false);
    a->GetObject().Children().front()->SetActive(false);
    EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"A"}));
    // Below Low's order of 0, so Top can be hit again but now comes after A.
    high->GetComponent<Canvas>()->sortOrder = -1;
    top->raycastTarget = true;
    EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"A", "Top"}));
    low->SetActive(false);
    EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"Top"}));
    // A scaled graphic is hit where it is drawn.
    top->GetTransform().SetLocalScale(Vec3(2.0f));
    // The image is 100 pixels wide unscaled, reaching 50 from the centre, and 200 wide at double
    // scale, reaching 100. A point 90 to the right is hit only if the scale counts.
    EXPECT_EQ(HitNames(centre + Vec2(90, 0)).size(), 1u);
}

TEST_F(UiDrawTest, DrawsByCanvasOrderThenParentsBeforeChildrenAndEarlierSiblingsFirst) {
    // The front canvas is made first, so drawing in order of creation would fail.
    Object* front = MakeCanvas(10, "Front");
    Object* back = MakeCanvas(0, "Back");
    Tagged(front, "F", {0, 0}, 9);
    Image* a = Tagged(back, "A", {0, 0}, 1);
    Image* a1 = Tagged(&a->GetObject(), "A1", {0, 0}, 2);
    Tagged(&a1->GetObject(), "A1x", {0, 0}, 3);
    Tagged(&a->GetObject(), "A2", {0, 0}, 4);
    Tagged(back, "B", {0, 0}, 5);
    // Depth first: A, then A1 with its child A1x, then A2, then B. F comes last because its canvas
    // has the higher order.
    EXPECT_EQ(DrawnTags(), (std::vector<int>{1, 2, 3, 4, 5, 9}));
    // Takes A1x (3) out along with A1 (2). The disabled canvas below takes out F (9).
    a1->GetObject().SetActive(false);
    front->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(DrawnTags(), (std::vector<int>{1, 4, 5}));
    // Reparenting moves a thing to the end of its new parent's children.
    a->GetObject().Children().back()->GetTransform().SetParent(&back->GetTransform());
    // A2, with tag 4, now hangs beside A and B and is drawn after both.
    EXPECT_EQ(DrawnTags(), (std::vector<int>{1, 5, 4}));
}

TEST_F(UiDrawTest, AScreenOfTwoHundredMixedElementsIsOneDrawCall) {
    Object* canvas = MakeCanvas();
    const char* sprites[] = {"", "Coin", "Star", "Panel", "Button", "Finger"};
    for (int i = 0; i < 200; ++i) {
        // A grid of 10 columns and 20 rows, from (-450, -900) to (450, 810), which keeps all the
        // centres on the 1080 x 1920 canvas.
        const Vec2 at(static_cast<float>(i % 10) * 100 - 450, static_cast<float>(i / 10) * 90 - 900);
        // Fifty of each kind, interleaved so that neighbours in drawing order differ. Any state
        // change between kinds would break the batch.
        switch (i % 4) {
            case 0: {
                Image* image = MakeImage(canvas, "Image", at, {90, 80}, sprites[i % 6]);
                image->type = i % 8 == 0 ? ImageType::Sliced : ImageType::Simple;
                break;
            }
            case 1: {
                Image* bar = MakeImage(canvas, "Bar", at, {90, 30});
                bar->type = ImageType::Filled;
                bar->fillAmount = 0.3f;
                break;
            }
            case 2: {
                Text* text = MakeBox(canvas, "Money", at, {100, 60})->GetObject().AddComponent<Text>();
                // The numbers differ, so the texts have different glyphs and lengths.
                text->text = "<sprite name=\"Coin\"> " + std::to_string(i * 37);
                text->fontSize = 30;
                text->outlineWidth = 2;
                break;
            }
            default: {
                Image* face = MakeImage(canvas, "Button", at, {90, 80}, "Button");
                face->type = ImageType::Sliced;
                face->GetObject().AddComponent<Button>();
                break;
            }
        }
    }
    App().Step();
    const UiDrawList& list = App().GetUiDrawList();
    EXPECT_EQ(list.commands.size(), 1u);
    // Checked at the renderer as well, since one command in the list does not by itself prove one
    // draw.
    EXPECT_EQ(App().GetRenderer().Stats().drawCalls, 1u);
    // An unchanged screen rebuilds into the same storage.
    const UiVertex* storage = list.vertices.data();
    // The list is held by reference, so the checks after the extra steps see the rebuilt one. The
    // same data pointer then means that the vector was not reallocated, and the same count that
    // nothing piled up.
    const size_t vertices = list.vertices.size();
    App().Step(3);
    EXPECT_EQ(list.vertices.data(), storage);
    EXPECT_EQ(list.vertices.size(), vertices);
}

// A small screen of every kind of kept graphic under one group, and what a change does to it.
struct KeptScreen {
    // The pointers belong to the scene and dangle once this canvas is destroyed.
    Object* canvas;
    RectTransform* group;
    Image* panel;
    Image* bar;
    Image* dial;
    Image* face;
    Button* button;
    Text* label;
};

// Copies, because the app's own list is rebuilt by the next step and the two screens are compared
// after both are drawn.
struct DrawnList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;
};

// Bit for bit, so a kept triangle that is merely close to the fresh one fails too.
void ExpectSameList(const DrawnList& kept, const DrawnList& fresh) {
    // The sizes come first because memcmp and the loop below read both lists up to the kept one's
    // size. A failed ASSERT leaves this function only; the calling test goes on.
    ASSERT_EQ(kept.vertices.size(), fresh.vertices.size());
    ASSERT_EQ(kept.commands.size(), fresh.commands.size());
    // Compares bytes and not values, so even 0.0 and -0.0 count as different.
    EXPECT_EQ(std::memcmp(kept.vertices.data(), fresh.vertices.data(), kept.vertices.size() * sizeof(UiVertex)), 0);
    EXPECT_EQ(kept.indices, fresh.indices);
    for (size_t i = 0; i < kept.commands.size(); ++i) {
        EXPECT_EQ(kept.commands[i].texture, fresh.commands[i].texture);
        EXPECT_EQ(kept.commands[i].firstIndex, fresh.commands[i].firstIndex);
        EXPECT_EQ(kept.commands[i].indexCount, fresh.commands[i].indexCount);
    }
}

class UiKeptDrawTest : public UiTest {
protected:
    // Makes the same calls with the same values each time, so two screens differ only in what was
    // done to them afterwards.
    KeptScreen MakeScreen() {
        KeptScreen screen;
        screen.canvas = MakeCanvas();
        // The parent of every graphic here, so that moving, scaling or turning it changes where
        // they are drawn without touching any field of theirs.
        screen.group = MakeBox(screen.canvas, "Group", {0, 100}, {800, 900});
        Object* group = &screen.group->GetObject();
        screen.panel = MakeImage(group, "Panel", {0, 0}, {700, 800}, "Panel");
        screen.panel->type = ImageType::Sliced;
        screen.bar = MakeImage(group, "Bar", {0, -300}, {500, 40});
        screen.bar->type = ImageType::Filled;
        // Starts 500 wide and filled to 0.4, which is 200 units.
        screen.bar->fillAmount = 0.4f;
        screen.bar->GetRectTransform()->SetPivot({0, 0.5f});  // so a wider bar keeps its corner
        // The box is 200 x 150 and not square, which leaves preserveAspect something to change.
        screen.dial = MakeImage(group, "Dial", {-200, 200}, {200, 150}, "Coin");
        screen.dial->type = ImageType::Filled;
        screen.dial->fillMethod = FillMethod::Radial360;
        screen.dial->fillAmount = 0.6f;
        screen.face = MakeImage(group, "Button", {200, 200}, {200, 120}, "Button");
        screen.face->type = ImageType::Sliced;
        screen.button = screen.face->GetObject().AddComponent<Button>();
        screen.label = MakeBox(group, "Label", {0, -100}, {600, 160})->GetObject().AddComponent<Text>();
        // Mixes a sprite with glyphs, so the kept triangles of one label come from both.
        screen.label->text = "<sprite name=\"Coin\"> 1250 coins";
        screen.label->fontSize = 50;
        screen.label->outlineWidth = 3;
        screen.label->shadowOffset = {2, -4};
        return screen;
    }
    // Steps one frame and returns a copy of what it drew.
    DrawnList Draw() {
        App().Step();
        const UiDrawList& list = App().GetUiDrawList();
        return {list.vertices, list.indices, list.commands};
    }
};

TEST_F(UiKeptDrawTest, EveryChangeDrawsAsAFreshScreenWould) {
    // The change takes a screen as its argument so that the very same code can run on the kept one
    // and on the fresh one.
    struct Case {
        const char* what;
        std::function<void(KeptScreen&)> change;
    };
    // The changes come from different places: plain fields written directly, setters on the
    // graphic's own rect, the parent group, the button and the framebuffer. Each must make the
    // kept triangles give way. The first case changes nothing and checks that keeping them is
    // itself exact.
    const Case cases[] = {
        {"nothing", [](KeptScreen&) {}},
        {"an image's colour field", [](KeptScreen& s) { s.panel->color = Vec4(0.2f, 0.5f, 1.0f, 0.8f); }},
        {"a sprite", [](KeptScreen& s) { s.panel->SetSprite("Button"); }},
        {"an image type", [](KeptScreen& s) { s.panel->type = ImageType::Simple; }},
        {"preserveAspect", [](KeptScreen& s) { s.dial->preserveAspect = true; }},
        {"borderScale", [](KeptScreen& s) { s.face->borderScale = 0.5f; }},
        {"fillAmount", [](KeptScreen& s) { s.bar->fillAmount = 0.75f; s.dial->fillAmount = 0.2f; }},
        {"the fill method", [](KeptScreen& s) { s.bar->fillMethod = FillMethod::Vertical; }},
        {"the fill origin", [](KeptScreen& s) { s.bar->fillOrigin = 1; }},
        {"the fill direction", [](KeptScreen& s) { s.dial->fillClockwise = false; }},
        {"an image's size", [](KeptScreen& s) { s.bar->GetRectTransform()->SetSizeDelta({300, 40}); }},
        {"an image's pivot", [](KeptScreen& s) { s.bar->GetRectTransform()->SetPivot({0.5f, 0.5f}); }},
        {"the text field", [](KeptScreen& s) { s.label->text = "<sprite name=\"Coin\"> 1251 coins"; }},
        {"the font size", [](KeptScreen& s) { s.label->fontSize = 40; }},
        {"the alignment", [](KeptScreen& s) { s.label->alignment = TextAlignment::TopLeft; }},
        {"the text's colour alpha", [](KeptScreen& s) { s.label->color = Vec4(Vec3(s.label->color.Value()), 0.5f); }},
        {"the outline colour", [](KeptScreen& s) { s.label->outlineColor = Vec4(1, 0, 0, 1); }},
        {"the outline width", [](KeptScreen& s) { s.label->outlineWidth = 5; }},
        {"the shadow colour", [](KeptScreen& s) { s.label->shadowColor = Vec4(0, 0, 1, 0.7f); }},
        {"the shadow offset", [](KeptScreen& s) { s.label->shadowOffset = {-3, -3}; }},
        {"the text's pivot", [](KeptScreen& s) { s.label->GetRectTransform()->SetPivot({0.2f, 0.7f}); }},
        {"the text's rect", [](KeptScreen& s) { s.label->GetRectTransform()->SetSizeDelta({300, 200}); }},
        {"the group's anchored position", [](KeptScreen& s) { s.group->SetAnchoredPosition({-60, 20}); }},
        {"the group's Transform moved", [](KeptScreen& s) { s.group->GetTransform().SetLocalPosition({40, -30, 0}); }},
        {"the group's scale and rotation",
         [](KeptScreen& s) {
             // Uneven scale together with a turn of 15 degrees, so a kept triangle that was merely
             // shifted could not match.
             s.group->GetTransform().SetLocalScale(Vec3(0.8f, 1.1f, 1.0f));
             s.group->GetTransform().SetLocalEulerAngles({0, 0, 15});
         }},
        {"a button that stops being interactable", [](KeptScreen& s) { s.button->interactable = false; }},
        {"the framebuffer", [this](KeptScreen&) { SetFramebuffer({720, 1600}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for every case, so one that picks another size does not reach into the next.
        SetFramebuffer({540, 960});
        KeptScreen kept = MakeScreen();
        Draw();
        Draw();  // the triangles are kept now
        c.change(kept);
        // Taken before the canvas goes; being a copy, it outlives the screen it shows.
        const DrawnList afterChange = Draw();
        // Has to be gone before the fresh screen is drawn, or both would end up in the same list.
        App().GetScene().DestroyImmediate(kept.canvas);

        KeptScreen fresh = MakeScreen();
        // Applied before the first Draw, so this screen never builds triangles from the old
        // values. That makes it the reference for the kept one.
        c.change(fresh);
        ExpectSameList(afterChange, Draw());
        // Leaves the scene empty for the next case.
        App().GetScene().DestroyImmediate(fresh.canvas);
    }
}

}  // namespace
}  // namespace Engine
