#pragma once
// Font: a TrueType font read from a file, its glyphs rendered as coverage bitmaps at one baking
// size. The UI atlas bakes every glyph once at BAKE_PIXELS and scales the quads to the text's
// size, which stays sharp up to about that size on screen.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int offsetX = 0;  // left of the bitmap from the pen, in baking pixels
    int offsetY = 0;  // top of the bitmap above the baseline, in baking pixels (y up)
    float advance = 0;
    std::vector<uint8_t> coverage;  // width * height, rows from the top
};

class Font {
public:
    static constexpr float BAKE_PIXELS = 64.0f;

    // Reads the font; throws std::runtime_error naming the file when it cannot be used, damaged
    // fonts included (see FontCheck).
    explicit Font(const std::filesystem::path& file);
    // The same from the bytes of a file; `name` names it in errors.
    Font(std::vector<unsigned char> bytes, const std::string& name);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Codepoints the font lacks have no glyph; Render draws them as the font's missing glyph.
    bool HasGlyph(uint32_t codepoint) const;
    GlyphBitmap Render(uint32_t codepoint) const;
    // Extra advance between two glyphs, in baking pixels.
    float Kerning(uint32_t left, uint32_t right) const;
    // Line metrics in baking pixels: ascent above the baseline, descent below it (negative).
    float Ascent() const { return ascent; }
    float Descent() const { return descent; }
    float LineGap() const { return lineGap; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    float ascent = 0, descent = 0, lineGap = 0;
};

}  // namespace Engine
