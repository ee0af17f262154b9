#include "engine/ui/Font.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

// The one translation unit that holds the TrueType reader; static so it clashes with no other.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace Engine {

struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1.0f;
};

Font::Font(const std::filesystem::path& file) : impl(std::make_unique<Impl>()) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (impl->data.size() < 12 || offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset))
        throw std::runtime_error(file.string() + ": not a TrueType font");
    impl->scale = stbtt_ScaleForPixelHeight(&impl->info, BAKE_PIXELS);
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&impl->info, &a, &d, &g);
    ascent = static_cast<float>(a) * impl->scale;
    descent = static_cast<float>(d) * impl->scale;
    lineGap = static_cast<float>(g) * impl->scale;
}

Font::~Font() = default;

bool Font::HasGlyph(uint32_t codepoint) const {
    return stbtt_FindGlyphIndex(&impl->info, static_cast<int>(codepoint)) != 0;
}

GlyphBitmap Font::Render(uint32_t codepoint) const {
    GlyphBitmap glyph;
    const int index = stbtt_FindGlyphIndex(&impl->info, static_cast<int>(codepoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl->info, index, &advance, &bearing);
    glyph.advance = static_cast<float>(advance) * impl->scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&impl->info, index, impl->scale, impl->scale, &x0, &y0, &x1, &y1);
    glyph.width = x1 - x0;
    glyph.height = y1 - y0;
    glyph.offsetX = x0;
    glyph.offsetY = -y0;
    if (glyph.width > 0 && glyph.height > 0) {
        glyph.coverage.assign(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height), 0);
        stbtt_MakeGlyphBitmap(&impl->info, glyph.coverage.data(), glyph.width, glyph.height, glyph.width,
                              impl->scale, impl->scale, index);
    } else {
        glyph.width = glyph.height = 0;
    }
    return glyph;
}

float Font::Kerning(uint32_t left, uint32_t right) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl->info, static_cast<int>(left),
                                                            static_cast<int>(right))) *
           impl->scale;
}

}  // namespace Engine
