// Images: the vertices of simple, sliced and filled images, fitting to the sprite's aspect,
// and sprites that do not exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/UiAtlas.h"
#include "support/UiFixture.h"

namespace Engine {
namespace {

using TestSupport::UiTest;

// Draws one UI image per test and checks the geometry that lands in the app's draw list. A test
// places an image through the fixture, changes its public fields, and steps one frame to get the
// list. Bounds and Area then reduce the list to pixel numbers that can be worked out by hand.
// Bounds starts from an inverted box, so an empty list gives a minimum above its maximum, and
// tests that expect no drawing look at the vertex count instead.
struct Box {
    Vec2 min{1e9f}, max{-1e9f};
};

Box Bounds(const UiDrawList& list) {
    Box box;
    for (const UiVertex& v : list.vertices) {
        box.min = glm::min(box.min, v.position);
        box.max = glm::max(box.max, v.position);
    }
    return box;
}

// Sums absolute triangle areas, so winding does not matter but overlapping triangles count twice.
// Comparing i + 2 with the size, rather than subtracting from it, keeps an empty index list from
// wrapping round.
float Area(const UiDrawList& list) {
    float area = 0;
    for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        const Vec2 a = list.vertices[list.indices[i]].position, b = list.vertices[list.indices[i + 1]].position,
                   c = list.vertices[list.indices[i + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

class UiImageTest : public UiTest {
protected:
    // One image of 400 x 200 reference units (200 x 100 pixels) with its bottom left at (100, 100) px.
    Image* MakeOne(const std::string& sprite = "") {
        Object* canvas = MakeCanvas();
        RectTransform* rect = MakeRect(canvas, "Image", {0, 0}, {0, 0}, {0, 0}, {200, 200}, {400, 200});
        Image* image = rect->GetObject().AddComponent<Image>();
        image->SetSprite(sprite);
        return image;
    }
    // Field changes reach the list only through a Step. Read what is needed from the returned
    // reference before the next Draw.
    const UiDrawList& Draw() {
        App().Step();
        return App().GetUiDrawList();
    }
};

TEST_F(UiImageTest, FillAmountsCutTheQuad) {
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        float amount;
        Vec2 min, max;  // pixels
    };
    // The whole quad spans x 100 to 300 and y 100 to 200. A quarter of its 200 px width is 50, so
    // the fill ends at 150 from the left or starts at 250 from the right; 0.6 of the height ends
    // at 160.
    const Case cases[] = {
        {"horizontal quarter", FillMethod::Horizontal, 0, 0.25f, {100, 100}, {150, 200}},
        {"horizontal from the right", FillMethod::Horizontal, 1, 0.25f, {250, 100}, {300, 200}},
        {"vertical 0.6", FillMethod::Vertical, 0, 0.6f, {100, 100}, {300, 160}},
        {"vertical from the top", FillMethod::Vertical, 1, 0.5f, {100, 150}, {300, 200}},
        {"over 1 is whole", FillMethod::Horizontal, 0, 1.5f, {100, 100}, {300, 200}},
    };
    Image* image = MakeOne("WhiteSquare");
    image->type = ImageType::Filled;
    const AtlasSprite* sprite = Ui().Atlas().FindSprite("WhiteSquare");
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        const UiDrawList& list = Draw();
        ASSERT_EQ(list.vertices.size(), 4u) << c.name;
        const Box box = Bounds(list);
        EXPECT_NEAR(box.min.x, c.min.x, 1e-3f) << c.name;
        EXPECT_NEAR(box.min.y, c.min.y, 1e-3f) << c.name;
        EXPECT_NEAR(box.max.x, c.max.x, 1e-3f) << c.name;
        EXPECT_NEAR(box.max.y, c.max.y, 1e-3f) << c.name;
        // The texture is cut with the quad, not squeezed into it.
        for (const UiVertex& v : list.vertices) {
            // The share is measured across the uncut quad: a quarter fill ends at x = 150, so t.x
            // is 0.25 and u must be a quarter of the way along the sprite. A squeezed texture
            // would already show uvMax.x there.
            const Vec2 t = (v.position - Vec2(100, 100)) / Vec2(200, 100);
            EXPECT_NEAR(v.uv.x, glm::mix(sprite->uvMin.x, sprite->uvMax.x, t.x), 1e-5f) << c.name;
            // V runs opposite to pixel y, so the bottom edge takes uvMax.y.
            EXPECT_NEAR(v.uv.y, glm::mix(sprite->uvMax.y, sprite->uvMin.y, t.y), 1e-5f) << c.name;
        }
    }
    image->fillAmount = 0;
    EXPECT_TRUE(Draw().vertices.empty());
}

TEST_F(UiImageTest, RadialFillCoversItsShareFromTheTop) {
    Image* image = MakeOne();
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    // The edge sweeps at an even angle; at each eighth it passes a corner or an edge's middle,
    // where the covered area is exactly that share.
    float previous = 0;
    for (float amount : {0.125f, 0.25f, 0.3f, 0.375f, 0.5f, 0.625f, 0.875f, 1.0f}) {
        image->fillAmount = amount;
        const float area = Area(Draw());
        // Eighths are exact in binary, so the remainder is exactly 0 for them. 0.3 is skipped here
        // and only has to lie above the area for 0.25. At 0.125 the fill is one triangle from the
        // centre (200, 150) to the top middle and the top-right corner: 100 * 50 / 2 = 2500, an
        // eighth of 20000.
        if (std::fmod(amount, 0.125f) == 0) {
            EXPECT_NEAR(area, 200.0f * 100.0f * amount, 0.5f) << amount;
        }
        EXPECT_GT(area, previous) << amount;
        previous = area;
    }
    // A quarter clockwise from the top is the top-right quadrant.
    image->fillAmount = 0.25f;
    const Box box = Bounds(Draw());
    EXPECT_NEAR(box.min.x, 200, 1e-3f);
    EXPECT_NEAR(box.min.y, 150, 1e-3f);
    // Turned the other way, the same quarter is the top-left quadrant, whose right edge is the
    // centre line x = 200.
    image->fillClockwise = false;
    EXPECT_NEAR(Bounds(Draw()).max.x, 200, 1e-3f);
}

TEST_F(UiImageTest, SlicedKeepsItsBordersAndStretchesTheMiddle) {
    Image* image = MakeOne("Panel");
    image->type = ImageType::Sliced;
    const AtlasSprite* panel = Ui().Atlas().FindSprite("Panel");
    const UiDrawList& list = Draw();
    ASSERT_EQ(list.vertices.size(), 9u * 4u);
    // The bottom-left piece is the border's size in reference units (half in pixels here).
    const UiVertex* corner = &list.vertices[0];
    // Vertices 0 and 2 are opposite corners of a piece, so their difference is its size.
    EXPECT_NEAR(corner[2].position.x - corner[0].position.x, panel->border.x * 0.5f, 1e-3f);
    EXPECT_NEAR(corner[2].position.y - corner[0].position.y, panel->border.y * 0.5f, 1e-3f);
    const Box box = Bounds(list);
    EXPECT_NEAR(box.max.x - box.min.x, 200, 1e-3f);

    // A rect smaller than both borders shrinks them together instead of folding over.
    image->GetRectTransform()->SetSizeDelta({40, 40});
    const UiDrawList& small = Draw();
    const Box smallBox = Bounds(small);
    EXPECT_NEAR(smallBox.max.x - smallBox.min.x, 20, 1e-3f);
    // Bounds alone would miss a fold. Borders of 15 px a side in 20 px would give columns 15, -10
    // and 15 wide: still 20 across, but 40 in absolute widths.
    EXPECT_NEAR(Area(small), 20.0f * 20.0f, 0.01f);
}

TEST_F(UiImageTest, PreserveAspectFitsTheSpriteInsideTheRect) {
    Image* image = MakeOne("Finger");  // 160 x 200
    image->preserveAspect = true;
    // The rect is 200 x 100 px and the sprite's ratio is 0.8, so height is the limit: 100 high, 80
    // wide, centred on x = 200.
    const Box box = Bounds(Draw());
    EXPECT_NEAR(box.max.y - box.min.y, 100, 1e-3f);
    EXPECT_NEAR(box.max.x - box.min.x, 80, 1e-3f);
    EXPECT_NEAR((box.min.x + box.max.x) * 0.5f, 200, 1e-3f);
}

TEST_F(UiImageTest, PlainColourUsesTheWhiteTexelOfTheSameAtlas) {
    Image* image = MakeOne();
    image->color = Vec4(1, 0, 0, 0.5f);
    const UiDrawList& list = Draw();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, &Ui().Atlas().Texture());
    EXPECT_EQ(list.vertices[0].uv, Ui().Atlas().WhiteUv());
    EXPECT_EQ(list.vertices[0].color, PackColor(Vec4(1, 0, 0, 0.5f)));
}

TEST_F(UiImageTest, AnUnknownSpriteDrawsNothingAndWarnsOnce) {
    // Capturing starts before the sprite is set, so a warning raised at either the setter or the
    // draw is counted.
    Log::Capture log;
    Image* image = MakeOne("Coyn");
    EXPECT_TRUE(Draw().vertices.empty());
    Draw();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Coyn"));
    // A failed lookup must not stick: a valid name brings the quad back.
    image->SetSprite("Coin");
    EXPECT_EQ(Draw().vertices.size(), 4u);
}

}  // namespace
}  // namespace Engine
