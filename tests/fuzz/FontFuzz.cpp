// The UI font: the bytes as the data folder's font file, read by the UI atlas as the game builds
// it (every glyph it bakes rendered), then the lookups a text's layout makes: glyphs and kerning
// between neighbours, codepoints the font lacks and ones past Unicode among them. A font that
// cannot be read leaves the atlas without glyphs, and every lookup must still answer.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/assets/Assets.h"
#include "engine/ui/UiAtlas.h"
#include "fuzz/FuzzTarget.h"

namespace {

constexpr uint32_t PROBES[] = {'A', 'V', 'a', 'y', '?', 0xE9, 0x20AC, 0x4E2D, 0xFFFF, 0x10FFFF, 0x110000, 0xFFFFFFFF};

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "font: %s\n", what);
    std::abort();
}

void FontBytes(std::string_view input) {
    // A data folder of the font alone: the atlas then has no sprites to read.
    static const std::filesystem::path data = Fuzz::ScratchUser() / "font-data";
    const std::filesystem::path file = data / Engine::UiAtlas::FONT_FILE;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(input.data(), static_cast<std::streamsize>(input.size()));

    Engine::Assets assets(data);
    const Engine::UiAtlas atlas(assets);
    for (uint32_t left : PROBES) {
        // With a font every codepoint has a glyph ('?' stands in for the missing), without one none.
        const Engine::AtlasGlyph* glyph = atlas.FindGlyph(left);
        Require((glyph != nullptr) == atlas.HasFont(), "a glyph lookup that disagrees with the font");
        if (glyph) Require(glyph->size.x >= 0 && glyph->size.y >= 0, "a glyph of negative size");
        for (uint32_t right : PROBES) atlas.Kerning(left, right);
    }
    for (uint32_t c = 32; c < 256; ++c) atlas.Kerning(c, c + 1);
}

}  // namespace

SG_FUZZ_TARGET(font, FontBytes);
