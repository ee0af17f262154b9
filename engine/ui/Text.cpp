/*
 * Turns a string with inline sprite tags into positioned quads and draws them. Parse makes items
 * whose advances are in the atlas's own units, Arrange breaks them into lines at a given scale,
 * and its emitting pass writes quads with y up from the rect's bottom-left corner. LayOutFor runs
 * these steps only when an input has changed, and both Layout and Build go through it and share
 * the same quads. Each rewrite of the quads raises layoutCount, which tells the draw cache in
 * Build that its stored geometry is out of date.
 */
#include "engine/ui/Text.h"

// Sections: parsing (UTF-8 and sprite tags), line breaking and placing, drawing.
#include <algorithm>
#include <limits>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/UiDrawList.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ShownFieldReader.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiSystem.h"

namespace Engine {
namespace {

// Space on each side of an inline sprite, as a fraction of its height.
constexpr float SPRITE_SIDE = 0.06f;

// Needs i inside the string and moves it at least one byte, so the loop in Parse ends. A broken or
// cut-off sequence gives '?' and leaves i at the byte that broke it, which is then decoded on its
// own. The bytes C3 A9 give 3, then (3 << 6) | 0x29 = 233, which is U+00E9.
uint32_t DecodeUtf8(const std::string& s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t first = byte(i);
    int extra = 0;
    uint32_t cp = first;
    if (first >= 0xF0) { extra = 3; cp = first & 0x07; }
    else if (first >= 0xE0) { extra = 2; cp = first & 0x0F; }
    else if (first >= 0xC0) { extra = 1; cp = first & 0x1F; }
    else if (first >= 0x80) { ++i; return '?'; }  // a stray continuation byte
    ++i;
    for (int k = 0; k < extra; ++k, ++i) {
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    return cp;
}

// Reads <sprite name="X">, <sprite name=X> or <sprite="X"> at `i`; on success moves `i` past it.
bool ReadSpriteTag(const std::string& s, size_t& i, std::string& name) {
    static constexpr std::string_view OPEN = "<sprite";
    // On each failure i and name stay as they were, so Parse goes on to treat the '<' as an
    // ordinary character.
    if (s.compare(i, OPEN.size(), OPEN) != 0) return false;
    size_t k = i + OPEN.size();
    auto skipSpaces = [&] { while (k < s.size() && s[k] == ' ') ++k; };
    skipSpaces();
    // k may equal the string's length here, which compare accepts as an empty remainder.
    if (s.compare(k, 4, "name") == 0) {
        k += 4;
        skipSpaces();
    }
    if (k >= s.size() || s[k] != '=') return false;
    ++k;
    skipSpaces();
    size_t begin = k, end;
    if (k < s.size() && (s[k] == '"' || s[k] == '\'')) {
        const char quote = s[k];
        begin = k + 1;
        end = s.find(quote, begin);
        if (end == std::string::npos) return false;
        k = end + 1;
    } else {
        while (k < s.size() && s[k] != '>' && s[k] != ' ') ++k;
        end = k;
    }
    skipSpaces();
    if (k >= s.size() || s[k] != '>') return false;
    name = s.substr(begin, end - begin);
    i = k + 1;
    return true;
}

}  // namespace

// Items do not depend on font size or rect, so a change of either needs only a new Arrange. They
// hold sprite pointers into the atlas and must be made again for another atlas.
void Text::Parse(const UiAtlas& atlas) {
    items.clear();
    const float lineHeight = atlas.Ascent() - atlas.Descent();
    uint32_t previous = 0;
    std::string name;
    const std::string& source = text;
    for (size_t i = 0; i < source.size();) {
        if (source[i] == '<' && ReadSpriteTag(source, i, name)) {
            // Cleared so that no kerning is applied across a sprite or a line break.
            previous = 0;
            const AtlasSprite* sprite = atlas.FindSprite(name);
            // A sprite without height is refused as well, since its height divides the width
            // below.
            if (!sprite || sprite->size.y <= 0) {
                UiSystem::Current().WarnOnce("Text on '" + GetObject().GetName() + "': no sprite named \"" + name +
                                             "\" in the UI atlas; the tag draws nothing");
                continue;
            }
            // The sprite is scaled to the line height with its proportions kept: 32 by 16 at line
            // height 20 is 40 wide, and the space on both sides brings the advance to 42.4.
            const float width = lineHeight * sprite->size.x / sprite->size.y;
            items.push_back({Item::Sprite, 0, sprite, width + 2 * SPRITE_SIDE * lineHeight});
            continue;
        }
        const uint32_t cp = DecodeUtf8(source, i);
        if (cp == '\n') {
            items.push_back({Item::Newline, cp, nullptr, 0});
            previous = 0;
            continue;
        }
        // Dropped, so "\r\n" makes one line break.
        if (cp == '\r') continue;
        const uint32_t shown = cp == '\t' ? ' ' : cp;
        const AtlasGlyph* glyph = atlas.FindGlyph(shown);
        if (!glyph) continue;  // no font
        // Kerning goes into the preceding item's advance, so line breaking and placing both count
        // it. previous is set only right after its item is added, so items.back() is that
        // character.
        if (previous && !items.empty()) items.back().advance += atlas.Kerning(previous, shown);
        items.push_back({shown == ' ' ? Item::Space : Item::Glyph, shown, nullptr, glyph->advance});
        previous = shown;
    }
}

// Breaks the items greedily into lines and returns whether the block fits rectSize. With emit
// false it is a trial: it overwrites lines but leaves the quads, blockSize and lineCount alone.
bool Text::Arrange(const UiAtlas& atlas, float scale, Vec2 rectSize, bool emit) {
    // The limit is converted to item units: a rect 200 wide at scale 0.5 holds 400. Without
    // wrapping, or at scale 0, there is no limit.
    const float maxWidth = wrap && scale > 0 ? rectSize.x / scale : std::numeric_limits<float>::max();
    lines.clear();
    size_t lineBegin = 0;
    // pen counts spaces, while width stops at the end of the last word, so trailing spaces affect
    // neither the alignment nor the fit.
    float pen = 0, width = 0;
    const size_t n = items.size();
    auto isWord = [&](size_t k) { return items[k].kind == Item::Glyph || items[k].kind == Item::Sprite; };
    for (size_t i = 0; i < n;) {
        if (items[i].kind == Item::Newline) {
            lines.push_back({lineBegin, i, width});
            lineBegin = i + 1;
            pen = width = 0;
            ++i;
            continue;
        }
        if (items[i].kind == Item::Space) {
            pen += items[i].advance;
            ++i;
            continue;
        }
        size_t j = i;
        float wordWidth = 0;
        while (j < n && isWord(j)) wordWidth += items[j++].advance;
        // width is above 0 only once the line holds a word, so a break never leaves a line of
        // leading spaces alone. The spaces before the break stay with the old line, and the new
        // one starts at the word.
        if (width > 0 && pen + wordWidth > maxWidth) {
            lines.push_back({lineBegin, i, width});
            lineBegin = i;
            pen = width = 0;
        }
        // A word wider than a whole line is split between items. With a limit of 100, five items
        // of 40 make lines of 2, 2 and 1. The pen > 0 test keeps at least one item on each line
        // even if that item alone is too wide.
        if (pen == 0 && wordWidth > maxWidth) {
            for (size_t k = i; k < j; ++k) {
                if (pen > 0 && pen + items[k].advance > maxWidth) {
                    lines.push_back({lineBegin, k, width});
                    lineBegin = k;
                    pen = 0;
                }
                pen += items[k].advance;
                width = pen;
            }
        } else {
            pen += wordWidth;
            width = pen;
        }
        i = j;
    }
    // The last line is added even when empty, so empty text counts as one line and a trailing
    // newline adds one.
    lines.push_back({lineBegin, n, width});

    const float ascent = atlas.Ascent(), descent = atlas.Descent();
    const float lineStep = (ascent - descent + atlas.LineGap()) * lineSpacing;
    // The gap and spacing apply between lines, not after the last: with ascent 16, descent -4, gap
    // 2 and spacing 1, three lines take 2 * 22 + 20 = 64.
    const float blockHeight = (static_cast<float>(lines.size()) - 1.0f) * lineStep + (ascent - descent);
    float widest = 0;
    for (const LineSpan& line : lines) widest = std::max(widest, line.width);
    // Absorbs float rounding, so text that exactly fills the rect still fits.
    const float slack = 0.01f;
    const bool fits = blockHeight * scale <= rectSize.y + slack && widest * scale <= rectSize.x + slack;
    if (!emit) return fits;

    quads.clear();
    ++layoutCount;
    blockSize = Vec2(widest, blockHeight) * scale;
    lineCount = static_cast<int>(lines.size());
    // The alignment value is row * 3 + column, with rows from the top and columns from the left: 5
    // is row 1, column 2, the middle right.
    const int column = static_cast<int>(alignment.Value()) % 3;
    const int row = static_cast<int>(alignment.Value()) / 3;
    float firstBaseline;
    if (row == 0) firstBaseline = rectSize.y - ascent * scale;
    else if (row == 1) firstBaseline = (rectSize.y + blockHeight * scale) * 0.5f - ascent * scale;
    else firstBaseline = blockHeight * scale - ascent * scale;
    const float lineHeight = ascent - descent;
    for (size_t li = 0; li < lines.size(); ++li) {
        const LineSpan& line = lines[li];
        // Columns 0, 1 and 2 take none, half or all of the free width: 60 to spare gives 0, 30 or
        // 60.
        const float x0 = (rectSize.x - line.width * scale) * 0.5f * static_cast<float>(column);
        const float baseline = firstBaseline - static_cast<float>(li) * lineStep * scale;
        float penX = 0;
        for (size_t k = line.begin; k < line.end; ++k) {
            const Item& item = items[k];
            if (item.kind == Item::Glyph) {
                const AtlasGlyph* glyph = atlas.FindGlyph(item.codepoint);
                // A glyph without a visible area gets no quad but still moves the pen.
                if (glyph && glyph->size.x > 0) {
                    TextQuad quad;
                    quad.min = Vec2(x0 + (penX + glyph->offset.x) * scale, baseline + glyph->offset.y * scale);
                    quad.max = quad.min + glyph->size * scale;
                    quad.uvMin = glyph->uvMin;
                    quad.uvMax = glyph->uvMax;
                    quad.codepoint = item.codepoint;
                    quad.line = static_cast<int>(li);
                    quads.push_back(quad);
                }
            } else if (item.kind == Item::Sprite) {
                TextQuad quad;
                // The sprite stands from the descent up to the ascent, and the space on its sides
                // is left out of the quad.
                quad.min = Vec2(x0 + (penX + SPRITE_SIDE * lineHeight) * scale, baseline + descent * scale);
                quad.max = quad.min + Vec2(item.advance - 2 * SPRITE_SIDE * lineHeight, lineHeight) * scale;
                quad.uvMin = item.sprite->uvMin;
                quad.uvMax = item.sprite->uvMax;
                quad.sprite = item.sprite;
                quad.line = static_cast<int>(li);
                quads.push_back(quad);
            }
            if (item.kind != Item::Newline) penX += item.advance;
        }
    }
    return fits;
}

void Text::LayOutFor(const UiAtlas& atlas, Vec2 rectSize) {
    // A new text or atlas needs parsing again, while any other change only arranges the existing
    // items.
    const bool textChanged = laidAtlas != &atlas || laidText != text;
    if (!textChanged && laidSize == fontSize && laidRect == rectSize && laidAlignment == alignment &&
        laidWrap == wrap && laidAutoSize == autoSize && laidSpacing == lineSpacing && laidMin == fontSizeMin)
        return;
    if (textChanged) {
        laidText = text;
        laidAtlas = &atlas;
        Parse(atlas);
    }
    laidSize = fontSize;
    laidRect = rectSize;
    laidAlignment = alignment;
    laidWrap = wrap;
    laidAutoSize = autoSize;
    laidSpacing = lineSpacing;
    laidMin = fontSizeMin;

    const float bake = UiAtlas::BakePixels();
    usedSize = std::max(fontSize.Value(), 0.0f);
    if (autoSize && !Arrange(atlas, usedSize / bake, rectSize, false)) {
        // The largest size that fits, by halving the interval.
        float lo = std::min(fontSizeMin.Value(), usedSize), hi = usedSize;
        // Twelve halvings narrow an interval of 40 to about 0.01.
        for (int step = 0; step < 12; ++step) {
            const float mid = (lo + hi) * 0.5f;
            if (Arrange(atlas, mid / bake, rectSize, false)) lo = mid;
            else hi = mid;
        }
        usedSize = lo;
    }
    // The emitting pass must come last, since the trials leave lines broken for whichever size was
    // tried last.
    Arrange(atlas, usedSize / bake, rectSize, true);
}

// The reference is to the shared quads, whose contents a later Layout or Build may rewrite.
const std::vector<TextQuad>& Text::Layout() {
    RectTransform* rect = GetRectTransform();
    if (!rect) {
        quads.clear();
        ++layoutCount;
        laidAtlas = nullptr;  // the cleared quads are not a layout of anything: lay out afresh next time
        return quads;
    }
    rect->Refresh();
    LayOutFor(UiSystem::Current().Atlas(), rect->Rect().size);
    return quads;
}

void Text::Build(UiBuildContext& context, const RectTransform& rect) {
    LayOutFor(context.atlas, rect.Rect().size);
    const Vec4 main = DrawColor();
    // The shadow and outline alphas are multiplied by main.a, so at zero nothing would be visible.
    if (quads.empty() || main.a <= 0) return;
    const float scale = rect.Frame().scale;
    const Vec2 origin = rect.LocalPixelRect().min;
    // The key must hold each input of the vertices built below, or a change would replay old
    // geometry. The quads themselves are represented by layoutCount.
    cache.BeginKey();
    cache.AddPointer(&context.atlas);
    cache.AddCount(layoutCount);
    cache.Add(scale);
    cache.Add(origin);
    cache.Add(rect.Matrix());
    cache.Add(main);
    cache.Add(shadowColor);
    cache.Add(shadowOffset);
    cache.Add(outlineWidth);
    cache.Add(outlineColor);
    if (cache.Replay(context.list)) return;
    cache.BeginBuild(context.list);
    auto emit = [&](const TextQuad& quad, Vec2 offset, uint32_t color) {
        const Vec2 min = origin + (quad.min + offset) * scale, max = origin + (quad.max + offset) * scale;
        const Vec2 corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
        // Corners run from the bottom left anticlockwise with y up, while v grows downward in the
        // atlas, so the bottom corners take uvMax.y.
        const Vec2 uvs[4] = {{quad.uvMin.x, quad.uvMax.y}, quad.uvMax, {quad.uvMax.x, quad.uvMin.y}, quad.uvMin};
        AddLocalQuad(context.list, context.atlas, rect, corners, uvs, color);
    };
    const Vec4 shadow = shadowColor, outline = outlineColor;
    const Vec2 shadowAt = shadowOffset;
    // Shadows of all glyphs are drawn before any outline or glyph, so none falls on top of a
    // neighbouring letter.
    if (shadow.a > 0 && (shadowAt.x != 0 || shadowAt.y != 0)) {
        const uint32_t color = PackColor(Vec4(Vec3(shadow), shadow.a * main.a));
        for (const TextQuad& quad : quads)
            if (!quad.sprite) emit(quad, shadowAt, color);
    }
    if (outlineWidth > 0 && outline.a > 0) {
        const uint32_t color = PackColor(Vec4(Vec3(outline), outline.a * main.a));
        // 0.7071 is about 1 / sqrt(2), which puts the diagonal copies as far out as the straight
        // ones: for d = 2, e is about 1.41.
        const float d = outlineWidth, e = outlineWidth * 0.7071f;
        const Vec2 offsets[8] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {e, e}, {-e, e}, {e, -e}, {-e, -e}};
        for (const TextQuad& quad : quads)
            if (!quad.sprite)
                for (const Vec2& offset : offsets) emit(quad, offset, color);
    }
    const uint32_t glyphColor = PackColor(main);
    // White leaves an inline sprite its own colours, while the text's alpha still fades it.
    const uint32_t spriteColor = PackColor(Vec4(1.0f, 1.0f, 1.0f, main.a));
    for (const TextQuad& quad : quads) emit(quad, Vec2(0.0f), quad.sprite ? spriteColor : glyphColor);
    cache.EndBuild(context.list);
}

// The quoted names are the keys used in templates, so renaming one breaks existing data. A new
// field that affects placing also belongs in the comparison in LayOutFor, and one that affects
// only drawing belongs in the cache key in Build.
void Text::Bind(ComponentRegistry& registry) {
    registry.Register<Text>("Text")
        .Inherit<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("autoSize", &Text::autoSize)
        .Field("fontSizeMin", &Text::fontSizeMin)
        .Field("outlineWidth", &Text::outlineWidth)
        .Field("outlineColor", &Text::outlineColor)
        .Field("shadowOffset", &Text::shadowOffset)
        .Field("shadowColor", &Text::shadowColor);
}

}  // namespace Engine
