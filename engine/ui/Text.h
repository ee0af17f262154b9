#pragma once
// Text: a line or block of text in its rect, in the UI font, with inline sprites.
//   text        UTF-8; "<sprite name=\"Coin\">" draws that atlas sprite in line with the glyphs,
//               as tall as the font's line (a name it lacks draws nothing and warns once)
//   fontSize    reference units: the height from the lowest descender to the highest ascender
//   alignment   left / centre / right x top / middle / bottom, inside the rect
//   wrap        breaks lines at spaces to fit the rect's width (a word too long breaks anywhere)
//   autoSize    shrinks the font (down to fontSizeMin) until the text fits the rect
//   outline     outlineWidth (reference units) in outlineColor around each glyph; shadow: a
//               copy offset by shadowOffset in shadowColor; both help over the 3D scene
// Layout() gives the laid-out quads (reference units from the rect's bottom-left corner); it
// is recomputed only when the text, the size or the rect changes. Every field is Shown: a change
// is drawn at the next frame.
#include <string>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicCache.h"
#include "engine/ui/Shown.h"

namespace Engine {

class ComponentRegistry;
struct AtlasSprite;

enum class TextAlignment {
    TopLeft, Top, TopRight,
    Left, Center, Right,
    BottomLeft, Bottom, BottomRight,
};

template <>
struct EnumInfo<TextAlignment> {
    static constexpr EnumMember<TextAlignment> members[] = {
        {"TopLeft", TextAlignment::TopLeft},       {"Top", TextAlignment::Top},
        {"TopRight", TextAlignment::TopRight},     {"Left", TextAlignment::Left},
        {"Center", TextAlignment::Center},         {"Right", TextAlignment::Right},
        {"BottomLeft", TextAlignment::BottomLeft}, {"Bottom", TextAlignment::Bottom},
        {"BottomRight", TextAlignment::BottomRight}};
};

struct TextQuad {
    Vec2 min{0.0f}, max{0.0f};  // reference units from the rect's bottom-left corner
    Vec2 uvMin{0.0f}, uvMax{0.0f};
    const AtlasSprite* sprite = nullptr;  // an inline sprite; null for a glyph
    uint32_t codepoint = 0;               // the glyph's character
    int line = 0;
};

class Text final : public Graphic {
public:
    static void Bind(ComponentRegistry& registry);

    Shown<std::string> text;
    Shown<float> fontSize{48.0f};
    Shown<TextAlignment> alignment{TextAlignment::Center};
    Shown<bool> wrap{true};
    Shown<float> lineSpacing{1.0f};
    Shown<bool> autoSize{false};
    Shown<float> fontSizeMin{16.0f};
    Shown<float> outlineWidth{0.0f};
    Shown<Vec4> outlineColor{Vec4(0, 0, 0, 1)};
    Shown<Vec2> shadowOffset{Vec2(0.0f)};
    Shown<Vec4> shadowColor{Vec4(0, 0, 0, 0.5f)};

    void SetText(std::string value) { text = std::move(value); }

    // The quads as laid out for the object's current rect (laid out now).
    const std::vector<TextQuad>& Layout();
    // The font size used by the latest layout (smaller than fontSize when autoSize shrank it).
    float UsedFontSize() const { return usedSize; }
    // The size of the laid-out block (reference units).
    Vec2 PreferredSize() const { return blockSize; }
    int LineCount() const { return lineCount; }

    void Build(UiBuildContext& context, const RectTransform& rect) override;

private:
    struct Item {
        enum Kind { Glyph, Sprite, Space, Newline } kind;
        uint32_t codepoint;
        const AtlasSprite* sprite;
        float advance;  // baking pixels
    };
    void LayOutFor(const UiAtlas& atlas, Vec2 rectSize);
    void Parse(const UiAtlas& atlas);
    // Breaks lines at this scale; returns whether the block fits the rect.
    bool Arrange(const UiAtlas& atlas, float scale, Vec2 rectSize, bool emit);

    std::vector<Item> items;
    std::vector<TextQuad> quads;
    struct LineSpan {
        size_t begin, end;
        float width;
    };
    std::vector<LineSpan> lines;
    // What the cached layout was made for.
    std::string laidText;
    const UiAtlas* laidAtlas = nullptr;
    float laidSize = -1, laidSpacing = -1, laidMin = -1;
    Vec2 laidRect{-1.0f};
    TextAlignment laidAlignment = TextAlignment::Center;
    bool laidWrap = false, laidAutoSize = false;
    float usedSize = 0;
    Vec2 blockSize{0.0f};
    int lineCount = 0;
    // Counts the layouts that replaced `quads`: part of the kept triangles' key.
    uint64_t layoutCount = 0;
    GraphicCache cache;
};

}  // namespace Engine
