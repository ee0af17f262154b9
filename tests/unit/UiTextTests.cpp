// Text layout: alignment, wrapping, automatic sizing, inline sprite tags, outline and shadow.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/UiAtlas.h"
#include "support/UiFixture.h"

namespace Engine {
namespace {

using TestSupport::UiTest;

struct Ink {
    Vec2 min{1e9f}, max{-1e9f};
};

Ink InkOf(const std::vector<TextQuad>& quads) {
    Ink ink;
    for (const TextQuad& q : quads) {
        ink.min = glm::min(ink.min, q.min);
        ink.max = glm::max(ink.max, q.max);
    }
    return ink;
}

const TextQuad* FindGlyph(const std::vector<TextQuad>& quads, uint32_t codepoint) {
    for (const TextQuad& q : quads)
        if (!q.sprite && q.codepoint == codepoint) return &q;
    return nullptr;
}

class UiTextTest : public UiTest {
protected:
    Text* MakeText(const std::string& text, Vec2 size, float fontSize = 60) {
        if (!canvas) canvas = MakeCanvas();
        Text* label = MakeBox(canvas, "Label", {0, 0}, size)->GetObject().AddComponent<Text>();
        label->text = text;
        label->fontSize = fontSize;
        return label;
    }
    Object* canvas = nullptr;
};

TEST_F(UiTextTest, AlignmentPlacesTheBlockInsideTheRect) {
    const Vec2 rect(600, 300);
    Text* text = MakeText("HH", rect);
    const float size = 60, slack = 0.2f * size;
    for (const auto& member : EnumMembers<TextAlignment>()) {
        text->alignment = member.value;
        const Ink ink = InkOf(text->Layout());
        const int column = static_cast<int>(member.value) % 3, row = static_cast<int>(member.value) / 3;
        const std::string name(member.name);
        const float centreX = (ink.min.x + ink.max.x) * 0.5f, centreY = (ink.min.y + ink.max.y) * 0.5f;
        const float measuredX[3] = {ink.min.x, centreX, ink.max.x};
        const float expectedX[3] = {0, rect.x * 0.5f, rect.x};
        EXPECT_NEAR(measuredX[column], expectedX[column], slack) << name;
        // Capitals reach about three quarters of the line; the descender space is below them.
        const float measuredY[3] = {ink.max.y, centreY, ink.min.y};
        const float expectedY[3] = {rect.y - 0.03f * size, rect.y * 0.5f + 0.1f * size, 0.23f * size};
        EXPECT_NEAR(measuredY[row], expectedY[row], slack) << name;
        EXPECT_GE(ink.min.x, 0) << name;
        EXPECT_LE(ink.max.x, rect.x) << name;
    }
}

TEST_F(UiTextTest, WrapsAtSpacesAndKeepsWordsWhole) {
    const std::string words[] = {"siren", "lane", "merge", "car", "ambulance", "slot", "grid"};
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
    Text* text = MakeText(line, {420, 1000});
    text->alignment = TextAlignment::TopLeft;
    const std::vector<TextQuad>& quads = text->Layout();
    EXPECT_GT(text->LineCount(), 2);
    // Quads come in reading order: the glyphs of one word share a line, and lines only grow.
    size_t at = 0;
    int lastLine = 0;
    for (const std::string& word : words) {
        const int first = quads[at].line;
        for (size_t k = 0; k < word.size(); ++k, ++at) {
            EXPECT_EQ(quads[at].codepoint, static_cast<uint32_t>(word[k]));
            EXPECT_EQ(quads[at].line, first) << word;
            EXPECT_LE(quads[at].max.x, 420.5f) << word;
        }
        EXPECT_GE(first, lastLine);
        lastLine = first;
    }
    // A line break starts a new line; a word wider than the rect breaks inside itself.
    text->text = "top\nbottom";
    text->Layout();
    EXPECT_EQ(text->LineCount(), 2);
    text->text = "Ambulanceambulanceambulance";
    for (const TextQuad& q : text->Layout()) EXPECT_LE(q.max.x, 420.5f);
    EXPECT_GT(text->LineCount(), 1);
    // Without wrapping it stays on one line however wide.
    text->wrap = false;
    text->Layout();
    EXPECT_EQ(text->LineCount(), 1);
}

TEST_F(UiTextTest, ASpriteTagDrawsTheSpriteBetweenTheWordsAtTheTextsSize) {
    for (float size : {60.0f, 30.0f}) {
        Text* text = MakeText("Pay <sprite name=\"Coin\"> 120", {900, 200}, size);
        text->alignment = TextAlignment::Left;
        const std::vector<TextQuad>& quads = text->Layout();
        ASSERT_EQ(quads.size(), 7u);  // P a y, the coin, 1 2 0
        const TextQuad& coin = quads[3];
        ASSERT_NE(coin.sprite, nullptr);
        EXPECT_EQ(coin.sprite, Ui().Atlas().FindSprite("Coin"));
        EXPECT_NEAR(coin.max.y - coin.min.y, size, 0.01f);
        EXPECT_NEAR(coin.max.x - coin.min.x, size, 0.01f);  // the coin is square
        EXPECT_GT(coin.min.x, FindGlyph(quads, 'y')->max.x);
        EXPECT_LT(coin.max.x, FindGlyph(quads, '1')->min.x);
        // It stands on the line with the glyphs: from the descender up to the ascender.
        const TextQuad& p = *FindGlyph(quads, 'P');
        EXPECT_LT(coin.min.y, p.min.y);
        EXPECT_GE(coin.max.y, p.max.y);
        EXPECT_EQ(coin.line, p.line);
        // Other spellings of the tag.
        text->text = "<sprite=\"Star\">x<sprite name=Coin>";
        ASSERT_EQ(text->Layout().size(), 3u);
        EXPECT_EQ(text->Layout()[0].sprite, Ui().Atlas().FindSprite("Star"));
        EXPECT_EQ(text->Layout()[2].sprite, Ui().Atlas().FindSprite("Coin"));
    }
}

TEST_F(UiTextTest, UnknownSpriteTagsAndBrokenTagsAreHandled) {
    Log::Capture log;
    Text* text = MakeText("a <sprite name=\"Coyn\"> b", {600, 200});
    App().Step(3);
    EXPECT_EQ(text->Layout().size(), 2u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Coyn"));
    // A tag that is not one is text.
    text->text = "<b>";
    EXPECT_EQ(text->Layout().size(), 3u);
    text->text = "<sprite name=\"Coin\"";
    EXPECT_EQ(text->Layout().size(), 18u);
}

TEST_F(UiTextTest, Latin1TextLaysOutEveryLetter) {
    Text* text = MakeText("Crème brûlée €5", {1000, 200});
    const std::vector<TextQuad>& quads = text->Layout();
    ASSERT_EQ(quads.size(), 13u);
    EXPECT_EQ(quads[2].codepoint, 0xE8u);
    EXPECT_EQ(quads[11].codepoint, 0x20ACu);
}

TEST_F(UiTextTest, AutoSizeShrinksUntilTheTextFits) {
    const std::string longText = "The ambulance waits until a lane opens in front of it, then drives to the exit";
    Text* text = MakeText(longText, {500, 150}, 80);
    text->Layout();
    EXPECT_FLOAT_EQ(text->UsedFontSize(), 80);
    EXPECT_GT(text->PreferredSize().y, 150);
    text->autoSize = true;
    text->fontSizeMin = 10;
    text->Layout();
    EXPECT_LT(text->UsedFontSize(), 80);
    EXPECT_GE(text->UsedFontSize(), 10);
    EXPECT_LE(text->PreferredSize().y, 150.01f);
    EXPECT_LE(text->PreferredSize().x, 500.01f);
    // It shrinks no further than the minimum, even when that still does not fit.
    text->fontSizeMin = 40;
    text->Layout();
    EXPECT_FLOAT_EQ(text->UsedFontSize(), 40);
}

TEST_F(UiTextTest, OutlineAndShadowDrawCopiesBehindTheGlyphsOnly) {
    Text* text = MakeText("Go <sprite name=\"Coin\">", {600, 200});
    App().Step();
    EXPECT_EQ(App().GetUiDrawList().vertices.size(), 3u * 4u);
    text->outlineWidth = 3;
    text->shadowOffset = Vec2(4, -4);
    App().Step();
    const UiDrawList& list = App().GetUiDrawList();
    // Two glyphs with a shadow and eight outline copies each, then the glyphs and the coin.
    ASSERT_EQ(list.vertices.size(), (2u * (1u + 8u) + 3u) * 4u);
    EXPECT_EQ(list.vertices[0].color, PackColor(Vec4(0, 0, 0, 0.5f)));
    EXPECT_EQ(list.vertices.back().color, PackColor(Vec4(1.0f)));
    EXPECT_EQ(list.commands.size(), 1u);
}

}  // namespace
}  // namespace Engine
