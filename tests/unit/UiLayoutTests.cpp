// Rect layout: anchors, pivots, parent chains, the canvas scale on several screens, and how a
// UI object's Transform follows (and drives) its rect.
#include <gtest/gtest.h>

#include "support/UiFixture.h"

namespace Engine {
namespace {

using TestSupport::UiTest;

// Checks where rects end up, both in reference units counted from the canvas's bottom left and in
// framebuffer pixels. Tests build a canvas with nested rects and let a Step lay them out, or call
// a setter or Refresh where the result must hold without a frame. They then compare Rect,
// ScreenRect and the pivot that the Transform reports. On the default 540 x 960 framebuffer one
// unit is half a pixel, which is where the factors 0.5 and 2 come from.
void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

class UiLayoutTest : public UiTest {};

TEST_F(UiLayoutTest, AnchorsPivotsAndOffsetsPlaceTheRect) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Vec2 min, size;  // expected, reference units
    };
    // The pivot sits at the anchor plus the position, and the size is the anchor span plus
    // sizeDelta. For "centre" the pivot is (540 + 100, 960 - 50) = (640, 910), and taking off half
    // the size gives (540, 860). For "stretch with margins" the width is 1080 - 40 = 1040 about x
    // = 540, so it starts at 20.
    const Case cases[] = {
        {"centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, -50}, {200, 100}, {540, 860}, {200, 100}},
        {"stretch", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0}, {1080, 1920}},
        {"stretch with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, -10}, {-40, -100}, {20, 40}, {1040, 1820}},
        {"top left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 80}, {20, 1810}, {300, 80}},
        {"bottom right corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 60}, {1020, 10}, {50, 60}},
        {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 200}, {0, 1720}, {1080, 200}},
        {"pivot off centre", {.5f, .5f}, {.5f, .5f}, {.25f, .75f}, {0, 0}, {400, 200}, {440, 810}, {400, 200}},
    };
    Object* canvas = MakeCanvas();
    for (const Case& c : cases) {
        RectTransform* rect = MakeRect(canvas, c.name, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
        App().Step();
        ExpectNear(rect->Rect().min, c.min, c.name);
        ExpectNear(rect->Rect().size, c.size, c.name);
        // 540 x 960 is half the reference: pixels are half the units, and the Transform reads
        // the pivot's pixel.
        ExpectNear(rect->ScreenRect().min, c.min * 0.5f, c.name);
        // For "centre" this is (540 + 100, 860 + 50) * 0.5 = (320, 455).
        const Vec2 pivotPixels = (c.min + c.size * c.pivot) * 0.5f;
        ExpectNear(Vec2(rect->GetTransform().Position()), pivotPixels, c.name);
        ExpectNear(rect->ScreenPosition(), pivotPixels, c.name);
    }
}

TEST_F(UiLayoutTest, ChildrenFollowTheirParentsRect) {
    Object* canvas = MakeCanvas();
    RectTransform* parent = MakeBox(canvas, "Parent", {0, 0}, {400, 400});
    RectTransform* child = MakeRect(&parent->GetObject(), "Child", {1, 1}, {1, 1}, {0, 0}, {10, 10}, {50, 50});
    RectTransform* grandchild =
        MakeRect(&child->GetObject(), "Grandchild", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-10, -10});
    App().Step();
    // The parent covers (340, 760) to (740, 1160). The child hangs 10 units beyond its top-right
    // corner, at (750, 1170), and the grandchild fills the child's 50 units less 10, leaving a
    // margin of 5 on each side.
    ExpectNear(parent->Rect().min, {340, 760}, "parent");
    ExpectNear(child->Rect().min, {750, 1170}, "child");
    ExpectNear(grandchild->Rect().min, {755, 1175}, "grandchild");
    ExpectNear(grandchild->Rect().size, {40, 40}, "grandchild");
    // Local positions are pixel offsets between pivots.
    ExpectNear(Vec2(child->GetTransform().LocalPosition()), (Vec2(750, 1170) - Vec2(540, 960)) * 0.5f, "child local");

    // Moving the parent carries the chain, at once through the setter.
    parent->SetAnchoredPosition({-100, 0});
    // No frame has run since the move, so refreshing the deepest rect has to pick up a change made
    // two levels above it: 755 - 100 = 655.
    grandchild->Refresh();
    ExpectNear(grandchild->Rect().min, {655, 1175}, "after the parent moved");
}

TEST_F(UiLayoutTest, TheCanvasFitsTheReferenceOnEveryScreen) {
    struct Case {
        const char* name;
        Vec2i framebuffer;
        float scale;
        Vec2 size;
    };
    // The scale is the smaller of width / 1080 and height / 1920, and the canvas grows along the
    // other axis. On the tablet 768 / 1080 is 0.711 and 1024 / 1920 is 0.533, so the height
    // decides and the width becomes 768 / 0.533 = 1440 units.
    const Case cases[] = {
        {"9:16 window", {540, 960}, 0.5f, {1080, 1920}},
        {"3:4 tablet", {768, 1024}, 1024.0f / 1920.0f, {1440, 1920}},
        {"9:19.5 phone", {1080, 2340}, 1.0f, {1080, 2340}},
    };
    Object* canvas = MakeCanvas();
    RectTransform* corner = MakeRect(canvas, "TopRight", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100});
    RectTransform* middle = MakeBox(canvas, "Middle", {0, 0}, {1080, 200});
    for (const Case& c : cases) {
        SetFramebuffer(c.framebuffer);
        App().Step();
        const RectTransform& root = *canvas->GetComponent<RectTransform>();
        EXPECT_NEAR(root.Frame().scale, c.scale, 1e-4f) << c.name;
        ExpectNear(root.Rect().size, c.size, c.name, 0.05f);
        // A corner anchor sticks to the real corner; the reference width always fits.
        ExpectNear(corner->ScreenRect().Max(), Vec2(c.framebuffer), c.name, 0.05f);
        ExpectNear(corner->ScreenRect().size, Vec2(100 * c.scale), c.name);
        // A rect of the full reference width is 576 of 768 px on the tablet. On the other two
        // screens it fills the width exactly, hence the small allowance.
        EXPECT_LE(middle->ScreenRect().size.x, static_cast<float>(c.framebuffer.x) + 0.05f) << c.name;
        ExpectNear(middle->ScreenRect().Center(), Vec2(c.framebuffer) * 0.5f, c.name, 0.05f);
    }
}

TEST_F(UiLayoutTest, SetScreenPositionPutsThePivotOnThePixel) {
    Object* canvas = MakeCanvas();
    RectTransform* parent = MakeBox(canvas, "Parent", {200, 300}, {400, 400});
    // The parent's scale of 2 cancels the canvas's 0.5, so one popup unit is one pixel here. The
    // parent's bottom middle is drawn at (370, 430), so a target of (300, 500) needs an offset of
    // (-70, 70).
    parent->GetTransform().SetLocalScale(Vec3(2.0f));
    RectTransform* popup = MakeRect(&parent->GetObject(), "Popup", {0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 80});
    // The targets include a fractional pixel and one outside the screen, neither of which may be
    // rounded or clamped.
    for (Vec2 target : {Vec2(300, 500), Vec2(12.5f, 940), Vec2(-40, -20)}) {
        popup->SetScreenPosition(target);
        ExpectNear(popup->ScreenPosition(), target, "at once", 0.01f);
        ExpectNear(Vec2(popup->GetTransform().Position()), target, "Transform", 0.01f);
        // The position must also survive a layout pass, which works it out again from the anchors.
        App().Step();
        ExpectNear(popup->ScreenPosition(), target, "after a frame", 0.01f);
        ExpectNear(Vec2(popup->GetTransform().Position()), target, "Transform after a frame", 0.01f);
    }
}

TEST_F(UiLayoutTest, MovingTheTransformMovesTheRect) {
    Object* canvas = MakeCanvas();
    RectTransform* parent = MakeBox(canvas, "Parent", {-200, 0}, {300, 300});
    RectTransform* coin = MakeBox(&parent->GetObject(), "Coin", {0, 0}, {60, 60});
    // Lays the rects out first, so that the write below is a move away from a settled position.
    App().Step();
    // A position tween writes the Transform in pixels; the next layout takes it as the rect's.
    coin->GetTransform().SetPosition(Vec3(400, 700, 0));
    App().Step();
    ExpectNear(coin->ScreenPosition(), {400, 700}, "pivot");
    ExpectNear(coin->ScreenRect().Center(), {400, 700}, "rect");
    // In units the target is (800, 1400) and the parent's centre is (340, 960), which leaves an
    // anchored position of (460, 440).
    ExpectNear(coin->AnchoredPosition(), Vec2(400, 700) * 2.0f - Vec2(540 - 200, 960), "anchored position");
    // Reparenting with the world position kept keeps it on the same pixel.
    coin->GetTransform().SetParent(&canvas->GetTransform());
    App().Step();
    ExpectNear(coin->ScreenPosition(), {400, 700}, "after reparenting");
}

TEST_F(UiLayoutTest, ScaleAndRotationApplyAboutThePivot) {
    Object* canvas = MakeCanvas();
    RectTransform* box = MakeRect(canvas, "Box", {0, 0}, {0, 0}, {0, 0}, {100, 200}, {200, 100});
    MakeBox(&box->GetObject(), "Child", {0, 0}, {20, 20});
    box->GetTransform().SetLocalScale(Vec3(2.0f, 3.0f, 1.0f));
    App().Step();
    Vec2 corners[4];
    box->ScreenCorners(corners);
    ExpectNear(corners[0], {50, 100}, "pivot corner stays");
    // Corner 0 is the bottom left and corner 2 the top right. Unscaled, the box is 100 x 50 px
    // from (50, 100); scaled about its pivot it reaches (250, 250). That is why (240, 240) hits
    // and (160, 320) misses.
    ExpectNear(corners[2], Vec2(50, 100) + Vec2(100 * 2, 50 * 3), "far corner");
    EXPECT_TRUE(box->ContainsScreenPoint({240, 240}));
    EXPECT_FALSE(box->ContainsScreenPoint({160, 160 + 160}));

    // The scale goes back to 1 so that the rotation is measured alone.
    box->GetTransform().SetLocalScale(Vec3(1.0f));
    box->GetTransform().SetLocalEulerAngles(Vec3(0, 0, 90));
    App().Step();
    box->ScreenCorners(corners);
    ExpectNear(corners[1], Vec2(50, 100) + Vec2(0, 100), "x axis turned to y", 0.01f);
    // The child's centre turns with its parent (its Transform reads where it is drawn).
    RectTransform* inner = box->GetObject().Children().front()->GetComponent<RectTransform>();
    // The child's centre is (50, 25) px from the pivot before the turn, and a quarter turn
    // anticlockwise takes (x, y) to (-y, x), giving (-25, 50).
    ExpectNear(Vec2(inner->GetTransform().Position()), Vec2(50, 100) + Vec2(-25, 50), "child", 0.01f);
}

}  // namespace
}  // namespace Engine
