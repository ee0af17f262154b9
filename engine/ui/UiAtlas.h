#pragma once
// UiAtlas: the one texture of the whole UI: the font's glyphs, every sprite of data/sprites/ and
// a white block for plain colours, so a screen of UI draws in about one call. Built once per
// data folder from fonts/DejaVuSans-Bold.ttf and sprites/*.json; the app's UiSystem builds it
// on first use.
//
// Every sprite has its place from the start, but its pixels are painted when it is first found
// (or ahead of that, one at a time, by PaintAhead): painting all the vector sprites is most of
// the atlas's cost, and the first screen needs only a few of them. Painting only fills a
// sprite's own cell, so the texture ends the same whatever the order.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bitmap.h"

namespace Engine {

class Assets;
class Font;
struct SpriteSource;

struct AtlasSprite {
    std::string name;
    Vec2 uvMin{0.0f}, uvMax{0.0f};  // uv of the top-left and bottom-right corners (v down)
    Vec2 size{0.0f};                // pixels, which are reference units at natural size
    Vec4 border{0.0f};              // nine-slice: left, bottom, right, top, in pixels
};

struct AtlasGlyph {
    Vec2 uvMin{0.0f}, uvMax{0.0f};
    Vec2 size{0.0f};    // baking pixels
    Vec2 offset{0.0f};  // bottom-left of the quad from the pen on the baseline, baking pixels, y up
    float advance = 0;
};

class UiAtlas {
public:
    static constexpr const char* FONT_FILE = "fonts/DejaVuSans-Bold.ttf";
    static constexpr const char* SPRITE_FOLDER = "sprites/";

    // Builds the atlas. A missing or damaged font and a missing sprite folder are logged (text or
    // sprites then draw nothing); a broken sprite file throws its DataError.
    explicit UiAtlas(Assets& assets);
    ~UiAtlas();

    const Bitmap& Texture() const { return bitmap; }
    // The centre of the white block: plain colour quads sample it.
    Vec2 WhiteUv() const { return whiteUv; }

    // The sprite of that name, its pixels painted into the texture (null when there is none).
    const AtlasSprite* FindSprite(std::string_view name) const;
    // Whether there is a sprite of that name, without painting it (checking data).
    bool HasSprite(std::string_view name) const { return spriteIndex.contains(name); }
    // Every sprite's place and size; a sprite's pixels are there once it was found or painted ahead.
    const std::vector<AtlasSprite>& Sprites() const { return sprites; }
    // Paints one sprite that is not painted yet; false when all are.
    bool PaintAhead() const;
    // The glyph of a codepoint; codepoints the atlas lacks give '?' (null when no font).
    const AtlasGlyph* FindGlyph(uint32_t codepoint) const;
    bool HasFont() const { return font != nullptr; }
    float Kerning(uint32_t left, uint32_t right) const;
    // Line metrics in baking pixels (see Font).
    float Ascent() const { return ascent; }
    float Descent() const { return descent; }
    float LineGap() const { return lineGap; }
    static float BakePixels();

private:
    void Paint(size_t sprite) const;

    // The painted sprites are a cache of their sources: painting them changes nothing a user
    // of the atlas sees but the time it takes, so it is done on const atlases (they are shared).
    mutable Bitmap bitmap;
    mutable std::vector<bool> painted;  // by sprite
    mutable size_t paintedAhead = 0;    // sprites below this index are all painted
    std::vector<std::shared_ptr<const SpriteSource>> sources;  // by sprite
    std::vector<Vec2i> origins;                                 // top-left of each sprite's pixels
    Vec2 whiteUv{0.0f};
    std::vector<AtlasSprite> sprites;
    std::map<std::string, size_t, std::less<>> spriteIndex;
    std::unordered_map<uint32_t, AtlasGlyph> glyphs;
    std::unique_ptr<Font> font;
    float ascent = 0, descent = 0, lineGap = 0;
};

}  // namespace Engine
