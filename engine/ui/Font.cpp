#include "engine/ui/Font.h"

#include <stdexcept>

#include "engine/core/FileBytes.h"
#include "engine/ui/FontCheck.h"

// The one translation unit that holds the TrueType reader; static so it clashes with no other.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace Engine {
namespace {

constexpr uint32_t LAST_CODEPOINT = 0x10FFFF;

std::vector<unsigned char> ReadFontFile(const std::filesystem::path& file) {
    const std::optional<std::string> bytes = ReadFileBytes(file);
    if (!bytes) throw std::runtime_error(file.string() + ": cannot be read");
    return {bytes->begin(), bytes->end()};
}

}  // namespace

struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1.0f;

    // The reader's glyph for a codepoint, or 0 (the missing glyph) where that is not a glyph of
    // the font: its lookups take any int, and a cmap may name glyphs the font does not have.
    int GlyphIndex(uint32_t codepoint) const {
        if (codepoint > LAST_CODEPOINT) return 0;
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
        return index > 0 && index < info.numGlyphs ? index : 0;
    }
};

Font::Font(const std::filesystem::path& file) : Font(ReadFontFile(file), file.string()) {}

Font::Font(std::vector<unsigned char> bytes, const std::string& name) : impl(std::make_unique<Impl>()) {
    impl->data = std::move(bytes);
    // The reader trusts the file's offsets: only a font that passed the check reaches it.
    CheckFont(impl->data, name);
    if (!stbtt_InitFont(&impl->info, impl->data.data(), 0)) throw std::runtime_error(name + ": not a TrueType font");
    impl->scale = stbtt_ScaleForPixelHeight(&impl->info, BAKE_PIXELS);
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&impl->info, &a, &d, &g);
    ascent = static_cast<float>(a) * impl->scale;
    descent = static_cast<float>(d) * impl->scale;
    lineGap = static_cast<float>(g) * impl->scale;
}

Font::~Font() = default;

bool Font::HasGlyph(uint32_t codepoint) const { return impl->GlyphIndex(codepoint) != 0; }

GlyphBitmap Font::Render(uint32_t codepoint) const {
    GlyphBitmap glyph;
    const int index = impl->GlyphIndex(codepoint);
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
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl->info, impl->GlyphIndex(left), impl->GlyphIndex(right))) *
           impl->scale;
}

}  // namespace Engine
