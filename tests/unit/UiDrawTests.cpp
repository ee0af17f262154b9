// The UI system's order: ray casts (topmost first, skipping what is inactive or not a target)
// and the draw list (canvas sort order, then the hierarchy; one atlas for everything).
#include <gtest/gtest.h>

#include <vector>

#include "support/UiFixture.h"

namespace Engine {
namespace {

using TestSupport::UiTest;

class UiDrawTest : public UiTest {
protected:
    // A plain image whose colour tells it apart in the draw list.
    Image* Tagged(Object* parent, const std::string& name, Vec2 position, int tag) {
        Image* image = MakeImage(parent, name, position, {200, 200});
        image->color = Vec4(static_cast<float>(tag) / 255.0f, 0, 0, 1);
        return image;
    }
    // The tags of the quads in drawing order.
    std::vector<int> DrawnTags() {
        App().Step();
        std::vector<int> tags;
        const UiDrawList& list = App().GetUiDrawList();
        for (size_t i = 0; i < list.vertices.size(); i += 4) tags.push_back(static_cast<int>(list.vertices[i].color & 0xFF));
        return tags;
    }
    std::vector<std::string> HitNames(Vec2 at) {
        std::vector<std::string> names;
        for (Graphic* graphic : Ui().RaycastAll(at)) names.push_back(graphic->GetObject().GetName());
        return names;
    }
};

TEST_F(UiDrawTest, RaycastsFindTheTopmostFirstAndSkipWhatCannotBeHit) {
    Object* low = MakeCanvas(0, "Low");
    Object* high = MakeCanvas(5, "High");
    Image* a = Tagged(low, "A", {0, 0}, 1);
    Tagged(&a->GetObject(), "AChild", {0, 0}, 2);
    Image* b = Tagged(low, "B", {50, 0}, 3);
    Image* top = Tagged(high, "Top", {0, 0}, 4);
    const Vec2 centre(270, 480);
    EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"Top", "B", "AChild", "A"}));
    EXPECT_TRUE(Ui().IsPointerOverUi(centre));
    EXPECT_FALSE(Ui().IsPointerOverUi({5, 5}));

    top->raycastTarget = false;
    b->SetEnabled(false);
    a->GetObject().Children().front()->SetActive(false);
    EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"A"}));
    high->GetComponent<Canvas>()->sortOrder = -1;
    top->raycastTarget = true;
    EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"A", "Top"}));
    low->SetActive(false);
    EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"Top"}));
    // A scaled graphic is hit where it is drawn.
    top->GetTransform().SetLocalScale(Vec3(2.0f));
    EXPECT_EQ(HitNames(centre + Vec2(90, 0)).size(), 1u);
}

TEST_F(UiDrawTest, DrawsByCanvasOrderThenParentsBeforeChildrenAndEarlierSiblingsFirst) {
    Object* front = MakeCanvas(10, "Front");
    Object* back = MakeCanvas(0, "Back");
    Tagged(front, "F", {0, 0}, 9);
    Image* a = Tagged(back, "A", {0, 0}, 1);
    Image* a1 = Tagged(&a->GetObject(), "A1", {0, 0}, 2);
    Tagged(&a1->GetObject(), "A1x", {0, 0}, 3);
    Tagged(&a->GetObject(), "A2", {0, 0}, 4);
    Tagged(back, "B", {0, 0}, 5);
    EXPECT_EQ(DrawnTags(), (std::vector<int>{1, 2, 3, 4, 5, 9}));
    a1->GetObject().SetActive(false);
    front->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(DrawnTags(), (std::vector<int>{1, 4, 5}));
    // Reparenting moves a thing to the end of its new parent's children.
    a->GetObject().Children().back()->GetTransform().SetParent(&back->GetTransform());
    EXPECT_EQ(DrawnTags(), (std::vector<int>{1, 5, 4}));
}

TEST_F(UiDrawTest, AScreenOfTwoHundredMixedElementsIsOneDrawCall) {
    Object* canvas = MakeCanvas();
    const char* sprites[] = {"", "Coin", "Star", "Panel", "Button", "Finger"};
    for (int i = 0; i < 200; ++i) {
        const Vec2 at(static_cast<float>(i % 10) * 100 - 450, static_cast<float>(i / 10) * 90 - 900);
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
    EXPECT_EQ(App().GetRenderer().Stats().drawCalls, 1u);
    // An unchanged screen rebuilds into the same storage.
    const UiVertex* storage = list.vertices.data();
    const size_t vertices = list.vertices.size();
    App().Step(3);
    EXPECT_EQ(list.vertices.data(), storage);
    EXPECT_EQ(list.vertices.size(), vertices);
}

}  // namespace
}  // namespace Engine
