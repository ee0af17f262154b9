// The UI atlas: what it holds, its sprite sources' validation, and pictures of it (and of a
// sample screen drawn from it) written to the build folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/DataError.h"
#include "engine/ui/SpriteSource.h"
#include "engine/ui/UiAtlas.h"
#include "support/DrawListRaster.h"
#include "engine/render/SavePng.h"
#include "support/UiFixture.h"

namespace Engine {
namespace {

using TestSupport::UiTest;

// Two tests walk this list. The atlas test ends at the first name it can't find, and the sample
// screen lays the names out in this order, so the order decides which ones show there when a row
// runs out of room.
const char* const GAME_SPRITES[] = {"Coin", "Star", "Pause", "Play", "Restart", "Next", "AmbulanceImpatient",
                                    "AmbulanceSiren", "AmbulanceSweat", "Angry", "Finger", "Panel", "Button",
                                    "Badge", "WhiteSquare"};

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class UiAtlasTest : public UiTest {};

TEST_F(UiAtlasTest, HoldsTheGameSpritesTheGlyphsAndAWhiteBlock) {
    const UiAtlas& atlas = Ui().Atlas();
    const Bitmap& texture = atlas.Texture();
    for (const char* name : GAME_SPRITES) {
        const AtlasSprite* sprite = atlas.FindSprite(name);
        // ASSERT rather than EXPECT: the lines below read through the pointer, so a missing sprite
        // has to end the test here.
        ASSERT_NE(sprite, nullptr) << name;
        // Inside the texture and with some opaque pixels at its centre row.
        const int y = static_cast<int>((sprite->uvMin.y + sprite->uvMax.y) * 0.5f * static_cast<float>(texture.height));
        // Counts pixels with alpha above 200 of 255, so a sprite that left only faint edge pixels
        // in this row would not pass.
        int opaque = 0;
        // UVs are fractions of the texture, so multiplying by its width gives pixel columns, with
        // the end column left out. In a texture 1024 wide, u from 0.25 to 0.5 covers columns 256
        // to 511.
        for (int x = static_cast<int>(sprite->uvMin.x * static_cast<float>(texture.width));
             x < static_cast<int>(sprite->uvMax.x * static_cast<float>(texture.width)); ++x)
            opaque += texture.Pixel(x, y)[3] > 200;
        // Zero here means that the cell was reserved but nothing was painted in it by the time
        // FindSprite returned.
        EXPECT_GT(opaque, 0) << name;
    }
    // An unknown name must come back as null and not as an exception or some fallback sprite,
    // unlike an unknown codepoint below.
    EXPECT_EQ(atlas.FindSprite("Nope"), nullptr);
    // Needs no null check: Panel is in GAME_SPRITES, so the loop above has ended the test if it is
    // missing. Its border must not be zero because the sample screen draws it sliced.
    const AtlasSprite* panel = atlas.FindSprite("Panel");
    EXPECT_GT(panel->border.x, 0.0f);

    // Glyphs are looked up by codepoint, not by UTF-8 byte: the euro sign is the one value 0x20AC
    // although it takes three bytes in a string. The casts give the braced list a single element
    // type, which the loop needs to compile.
    for (uint32_t c : {uint32_t('A'), uint32_t('g'), 0xE9u /* é */, 0xDFu /* ß */, 0x20ACu /* € */}) {
        const AtlasGlyph* glyph = atlas.FindGlyph(c);
        ASSERT_NE(glyph, nullptr) << c;
        EXPECT_GT(glyph->size.x, 0.0f) << c;
        EXPECT_GT(glyph->advance, 0.0f) << c;
    }
    // A codepoint the font lacks draws as '?'.
    EXPECT_EQ(atlas.FindGlyph(0x4E2D), atlas.FindGlyph('?'));
    // Descent counts as negative below the baseline, so the subtraction adds the two parts up to
    // the full line height. With a bake size of 48, an ascent of 37 and a descent of -11 would fit
    // exactly; one pixel either way is allowed for rounding.
    EXPECT_NEAR(atlas.Ascent() - atlas.Descent(), UiAtlas::BakePixels(), 1.0f);

    // The UV that untextured shapes can sample. It is turned back into a pixel position to read
    // the texel under it.
    const Vec2 white = atlas.WhiteUv();
    const uint8_t* texel = texture.Pixel(static_cast<int>(white.x * static_cast<float>(texture.width)),
                                         static_cast<int>(white.y * static_cast<float>(texture.height)));
    // No channel can exceed 255, so the sum reaches 1020 only when red, green, blue and alpha are
    // all full. The bytes are widened to int before they are added, so nothing wraps.
    EXPECT_EQ(texel[0] + texel[1] + texel[2] + texel[3], 4 * 255);
    // The picture shows every sprite, the ones no test has drawn too.
    while (atlas.PaintAhead()) {
    }
    // The texture reference was taken before the painting and has to show its result, so this save
    // must stay after the PaintAhead loop.
    EXPECT_TRUE(Engine::SavePng(TestSupport::ScreenshotPath("ui_atlas.png"), texture));
    // Over a dark grey, where the white glyphs and icons show too.
    Bitmap onDark = texture;
    // Four bytes a pixel, blended by alpha over a grey of 48. White at alpha 128 becomes 255 *
    // 0.502 + 48 * 0.498 = 151.9, stored as 151. The result lies between 48 and the colour, so it
    // fits a byte.
    for (size_t i = 0; i < onDark.rgba.size(); i += 4) {
        const float a = static_cast<float>(onDark.rgba[i + 3]) / 255.0f;
        for (size_t k = 0; k < 3; ++k)
            onDark.rgba[i + k] = static_cast<uint8_t>(static_cast<float>(onDark.rgba[i + k]) * a + 48.0f * (1 - a));
        // Set last, since the blend above needs the old alpha. The pixel is opaque from here on,
        // so a picture viewer does not blend it a second time.
        onDark.rgba[i + 3] = 255;
    }
    EXPECT_TRUE(Engine::SavePng(TestSupport::ScreenshotPath("ui_atlas_on_dark.png"), onDark));
}

TEST_F(UiAtlasTest, AppsOnTheSameDataShareOneAtlas) {
    // Only the address is kept, because the test is about identity: two atlases with equal
    // contents would still fail.
    const UiAtlas* first = &Ui().Atlas();
    TestSupport::GameWorld copy;  // another folder with the same files
    Engine::HeadlessApp& other = copy.StartApp();
    // The two worlds have different folder paths, so sharing has to go by what the data holds and
    // not by where it lies.
    EXPECT_EQ(&other.GetUi().Atlas(), first);
}

// Sprites are painted when first found or ahead of that, in any order: the texture ends the same,
// every sprite painted once and in its own cell only.
TEST(UiAtlasPainting, FindingInAnyOrderAndPaintingAheadEndTheSame) {
    // One set of assets feeds both atlases, so a difference at the end can come only from the way
    // they were painted.
    Assets assets(TestSupport::GameDataFolder());
    // Built directly and not taken from an app, so these are two separate atlases and no sprite
    // found by another test is painted in them yet.
    const UiAtlas ahead(assets), found(assets);
    while (ahead.PaintAhead()) {
    }
    // Called for its side effect: finding a sprite paints it. Going backwards makes the order
    // differ from a plain walk through the list.
    for (auto it = found.Sprites().rbegin(); it != found.Sprites().rend(); ++it) found.FindSprite(it->name);
    // False means that nothing is left to paint, so the lookups alone must have painted every
    // sprite.
    EXPECT_FALSE(found.PaintAhead());
    // Compares every byte of both textures. A sprite painted twice with soft edges, or painted
    // over a neighbour's cell, would show up as a difference.
    EXPECT_TRUE(ahead.Texture().rgba == found.Texture().rgba);
}

// An atlas of its own, which no other test paints first: a sprite shows painted in the first
// frame that draws it.
class UiAtlasOwnDataTest : public UiTest {
protected:
    // The base fixture has already started an app on its own data when this body runs. The two
    // sprites are written first and the app is then replaced, so the new one starts with them in
    // place.
    UiAtlasOwnDataTest() {
        // The rectangle is centred at 8, 8 and is 16 wide and high, so it fills the whole sprite
        // and any point well inside it has the plain colour. The %s takes the colour.
        const char* const SQUARE = R"({"size": [16, 16], "shapes": [{"type": "rect", "center": [8, 8], "size": [16, 16], "color": "%s"}]})";
        for (auto [name, colour] : {std::pair{"Red", "#ff0000"}, std::pair{"Blue", "#0000ff"}}) {
            // The filled-in text is a little over a hundred characters. A longer one would be cut
            // off by snprintf at 255 and leave broken JSON.
            char json[256];
            std::snprintf(json, sizeof json, SQUARE, colour);
            data.Write(std::string("sprites/") + name + ".json", json);
        }
        app.reset();  // one app at a time: the fixture's goes before this one comes
        app = std::make_unique<HeadlessApp>(TestSupport::HeadlessOptions(data.Path(), folder.Path() / "own"));
    }
    // Initialised before the constructor's body runs, so it is ready for the writes there.
    TestSupport::TempFolder data{"atlas-data"};
};

TEST_F(UiAtlasOwnDataTest, ASpriteIsPaintedByTheFrameThatDrawsIt) {
    Object* canvas = MakeCanvas();
    // 400 units are 200 pixels at this framebuffer size, so the square lies well around the pixel
    // read below.
    MakeImage(canvas, "Square", {0, 0}, {400, 400}, "Blue");
    const Vec2i size(540, 960);
    SetFramebuffer(size);
    // Exactly one step: a second would hide a sprite that gets painted a frame too late.
    App().Step();
    // The background is black, so the blue can come only from the drawn sprite.
    const Bitmap picture = TestSupport::RasteriseDrawList(App().GetUiDrawList(), size, Vec4(0, 0, 0, 1));
    const uint8_t* centre = picture.Pixel(size.x / 2, size.y / 2);
    // Compared as ints so that a failure prints numbers and not characters.
    EXPECT_EQ((std::vector<int>{centre[0], centre[1], centre[2]}), (std::vector<int>{0, 0, 255}));
}

// A sample screen: panels, buttons with labels, money texts and every sprite at three sizes.
TEST_F(UiAtlasTest, SampleScreenPicture) {
    Object* canvas = MakeCanvas();
    // Covers the full 1080 x 1920 canvas and is made first, so everything else is drawn over it.
    Image* back = MakeImage(canvas, "Back", {0, 0}, {1080, 1920});
    back->color = Vec4(0.30f, 0.62f, 0.45f, 1.0f);
    Image* panel = MakeImage(canvas, "Panel", {0, 560}, {960, 640}, "Panel");
    panel->type = ImageType::Sliced;
    Text* title = MakeBox(&panel->GetObject(), "Title", {0, 200}, {880, 140})->GetObject().AddComponent<Text>();
    title->text = "Level 12 <sprite name=\"Star\"> Completed!";
    title->fontSize = 72;
    title->color = Vec4(0.18f, 0.2f, 0.3f, 1.0f);
    Text* money = MakeBox(&panel->GetObject(), "Money", {0, 40}, {880, 120})->GetObject().AddComponent<Text>();
    // The accents and the euro sign put glyphs beyond ASCII in the picture, next to a sprite
    // inside the text.
    money->text = "<sprite name=\"Coin\"> 1.2K   Crème brûlée 20 €";
    money->fontSize = 60;
    money->color = Vec4(0.95f, 0.6f, 0.1f, 1.0f);
    money->outlineWidth = 3;
    money->outlineColor = Vec4(0.3f, 0.15f, 0.0f, 1.0f);
    const char* buttons[] = {"Restart", "Play", "Next"};
    const Vec4 tints[] = {{1.0f, 0.45f, 0.35f, 1}, {0.35f, 0.8f, 0.4f, 1}, {0.3f, 0.6f, 1.0f, 1}};
    for (int i = 0; i < 3; ++i) {
        // Centres at -300, 0 and 300 with a width of 260 leave gaps of 40. The name serves twice:
        // for the object here and for the icon sprite below.
        Image* button = MakeImage(&panel->GetObject(), buttons[i], {-300.0f + 300.0f * i, -170}, {260, 200}, "Button");
        button->type = ImageType::Sliced;
        button->color = tints[i];
        button->GetObject().AddComponent<Button>();
        MakeImage(&button->GetObject(), "Icon", {0, 10}, {96, 96}, buttons[i]);
    }
    Text* body = MakeBox(canvas, "Body", {0, -40}, {980, 300})->GetObject().AddComponent<Text>();
    body->text = "Swipe a car towards an empty slot. Merge two equal cars to level them up, and clear the lane for "
                 "the ambulance!";
    body->fontSize = 44;
    body->shadowOffset = Vec2(3, -3);
    const float sizes[] = {40, 80, 150};
    // The top edge of the current row. Images hang half their size below it, and each row moves it
    // down by 1.2 sizes: -300, then -348, then -444.
    float y = -300;
    for (float size : sizes) {
        float x = -500 + size * 0.5f;
        for (const char* name : GAME_SPRITES) {
            // These two are already shown sliced above.
            if (std::string(name) == "Panel" || std::string(name) == "Button") continue;
            Image* image = MakeImage(canvas, name, {x, y - size * 0.5f}, {size, size}, name);
            image->preserveAspect = true;
            x += size * 1.08f;
            // Checked after placing, so a row ends once the next centre would pass 500. All
            // thirteen sprites fit at size 40, twelve at 80 and six at 150.
            if (x > 500) break;
        }
        y -= size * 1.2f;
    }
    Image* fill = MakeImage(canvas, "Radial", {420, 860}, {120, 120}, "Star");
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Radial360;
    // 0.65 of a full turn, which is 234 degrees.
    fill->fillAmount = 0.65f;
    Image* badge = MakeImage(canvas, "Badge", {-420, 860}, {60, 60}, "Badge");
    (void)badge;
    // Both sizes have the canvas's 9:16 shape, so the layout stays the same and only the pixels
    // per unit change, from 0.5 to 1.
    for (Vec2i size : {Vec2i(540, 960), Vec2i(1080, 1920)}) {
        SetFramebuffer(size);
        App().Step();
        const Bitmap picture = TestSupport::RasteriseDrawList(App().GetUiDrawList(), size, Vec4(0, 0, 0, 1));
        EXPECT_TRUE(Engine::SavePng(TestSupport::ScreenshotPath("ui_sample_" + std::to_string(size.x) + ".png"), picture));
        // Icons, glyphs and plain fills all come from one texture, so nothing here may split the
        // batch.
        EXPECT_EQ(App().GetUiDrawList().commands.size(), 1u);
    }
}

// Broken sprite sources: each names the file and the field.
TEST(UiSpriteSource, BrokenFilesNameTheFileAndField) {
    // The field is compared whole, while the problem need only appear somewhere in the message, so
    // wording around it can change freely.
    struct Case {
        const char* json;
        const char* field;
        const char* problem;
    };
    // Each source breaks one rule. In the last, the left and right borders of 6 add up to 12 in a
    // sprite 10 wide, so they cross.
    const Case cases[] = {
        {R"({"size": [0, 10], "shapes": []})", "size", "from 1 to 512"},
        {R"({"size": [10, 10], "shapes": []})", "shapes", "at least one shape"},
        {R"({"size": [10, 10], "shapes": [{"type": "blob", "color": "#fff"}]})", "shapes[0].type", "unknown shape"},
        {R"({"size": [10, 10], "shapes": [{"type": "circle", "center": [5, 5], "radius": 4, "color": "#12345"}]})",
         "shapes[0].color", "#RRGGBB"},
        {R"({"size": [10, 10], "shapes": [{"type": "circle", "center": [5, 5], "radius": -1, "color": "#123456"}]})",
         "shapes[0].radius", "greater than 0"},
        {R"({"size": [10, 10], "shapes": [{"type": "polygon", "points": [[0, 0], [1, 1]], "color": "#123456"}]})",
         "shapes[0].points", "at least 3"},
        {R"({"size": [10, 10], "shapes": [{"type": "circle", "center": [5, 5], "radius": 4, "colour": "#123456"}]})",
         "shapes[0].colour", "unknown field"},
        {R"({"size": [10, 10], "border": [6, 0, 6, 0], "shapes": [{"type": "circle", "center": [5, 5], "radius": 4, "color": "#123456"}]})",
         "border", "cross"},
    };
    TestSupport::TempFolder folder{"sprites"};
    for (const Case& c : cases) {
        folder.Write("sprites/Broken.json", c.json);
        // New for each case, since the file keeps its name and an Assets from the case before
        // might hand back what it had loaded.
        Assets assets(folder.Path());
        try {
            assets.Load<SpriteSource>("sprites/Broken");
            // Reached only when Load does not throw.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const DataError& error) {
            // AsInData takes the temporary folder out of the path, so the expected text is the
            // same on every run.
            EXPECT_EQ(TestSupport::AsInData(error.file, folder.Path()), "data/sprites/Broken.json");
            EXPECT_EQ(error.field, c.field) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace Engine
