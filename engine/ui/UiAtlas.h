#pragma once
// UiAtlas: the one texture of the whole UI: the font's glyphs, every sprite of data/sprites/ and
// a white block for plain colours, so a screen of UI draws in about one call. Built once per
// data folder from fonts/DejaVuSans-Bold.ttf and sprites/*.json; the app's UiSystem builds it
// on first use.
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

    // Builds the atlas. A missing font or sprite folder is logged (text or sprites then draw
    // nothing); a broken sprite file throws its DataError.
    explicit UiAtlas(Assets& assets);
    ~UiAtlas();

    const Bitmap& Texture() const { return bitmap; }
    // The centre of the white block: plain colour quads sample it.
    Vec2 WhiteUv() const { return whiteUv; }

    const AtlasSprite* FindSprite(std::string_view name) const;
    const std::vector<AtlasSprite>& Sprites() const { return sprites; }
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
    Bitmap bitmap;
    Vec2 whiteUv{0.0f};
    std::vector<AtlasSprite> sprites;
    std::map<std::string, size_t, std::less<>> spriteIndex;
    std::unordered_map<uint32_t, AtlasGlyph> glyphs;
    std::unique_ptr<Font> font;
    float ascent = 0, descent = 0, lineGap = 0;
};

}  // namespace Engine
