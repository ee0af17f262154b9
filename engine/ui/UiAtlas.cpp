/*
 * Packs the font's glyphs, the sprites and a white block into one bitmap and answers lookups into
 * it. The constructor loads the font, renders the glyphs, loads the sprite sources, packs a cell
 * for each, then writes the glyph and white pixels and records the uvs. Sprites get only a place
 * there: FindSprite and PaintAhead fill in their pixels later through Paint, which raises the
 * bitmap's version. The vectors kept by sprite share one index, and spriteIndex maps a name to it.
 */
#include "engine/ui/UiAtlas.h"

#include <algorithm>
#include <exception>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/SpriteSource.h"

namespace Engine {
namespace {

constexpr int ATLAS_WIDTH = 1024;
// Empty pixels on each side of a glyph, so that filtering at its edge does not pick up a
// neighbour.
constexpr int GLYPH_PAD = 2;
constexpr int SPRITE_PAD = 4;
constexpr int WHITE_SIZE = 8;

// The codepoints baked besides Latin-1: typographic marks the game's texts may use.
constexpr uint32_t EXTRA_CODEPOINTS[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC};

struct Cell {
    int width, height;  // including padding
    int x = 0, y = 0;
    // Numbers the contents across all three kinds: with 200 glyphs and 30 sprites, 0 to 199 are
    // glyphs, 200 to 229 sprites and 230 the white block.
    size_t item;
};

// Shelves, tallest first: simple and tight enough for a few hundred small cells. The height is
// what the shelves take, rounded up to a multiple of 4 (GL ES 3 takes any size).
int Pack(std::vector<Cell>& cells) {
    // Sorting pointers leaves the cells in the caller's order while x and y are still written into
    // them.
    std::vector<Cell*> order;
    for (Cell& cell : cells) order.push_back(&cell);
    std::stable_sort(order.begin(), order.end(), [](const Cell* a, const Cell* b) { return a->height > b->height; });
    int x = 0, y = 0, shelf = 0;
    for (Cell* cell : order) {
        if (x + cell->width > ATLAS_WIDTH) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        cell->x = x;
        cell->y = y;
        x += cell->width;
        shelf = std::max(shelf, cell->height);
    }
    // Rounds up in whole numbers: shelves ending at 70 give 73 / 4 * 4 = 72, and no cells at all
    // still give 4.
    return std::max(4, (y + shelf + 3) / 4 * 4);
}

}  // namespace

float UiAtlas::BakePixels() { return Font::BAKE_PIXELS; }

UiAtlas::UiAtlas(Assets& assets) {
    // If Font's constructor throws, font stays null: the glyph steps below are skipped and the
    // sprites are still built.
    try {
        font = std::make_unique<Font>(assets.DataDir() / FONT_FILE);
        ascent = font->Ascent();
        descent = font->Descent();
        lineGap = font->LineGap();
    } catch (const std::exception& error) {
        Log::Warning(std::string("UI font unusable, texts draw nothing: ") + error.what());
    }

    std::vector<uint32_t> codepoints;
    std::vector<GlyphBitmap> glyphBitmaps;
    if (font) {
        for (uint32_t c = 32; c < 256; ++c)
            if (c < 127 || c >= 160) codepoints.push_back(c);
        codepoints.insert(codepoints.end(), std::begin(EXTRA_CODEPOINTS), std::end(EXTRA_CODEPOINTS));
        // '?' stays even when the font lacks it, because FindGlyph falls back on it. Dropping the
        // others before rendering keeps codepoints and glyphBitmaps in step, which the lookups by
        // cell.item need.
        std::erase_if(codepoints, [&](uint32_t c) { return c != '?' && !font->HasGlyph(c); });
        for (uint32_t c : codepoints) glyphBitmaps.push_back(font->Render(c));
    }

    std::vector<std::string> names = assets.List(SPRITE_FOLDER);
    for (const std::string& name : names) sources.push_back(assets.Load<SpriteSource>(name));
    sprites.resize(sources.size());
    origins.resize(sources.size());
    painted.assign(sources.size(), false);
    if (names.empty()) Log::Warning("no sprites in data/" + std::string(SPRITE_FOLDER) + ": images draw plain colour only");

    // Cells: glyphs first, then sprites, then the white block.
    std::vector<Cell> cells;
    for (size_t i = 0; i < glyphBitmaps.size(); ++i)
        cells.push_back({glyphBitmaps[i].width + GLYPH_PAD * 2, glyphBitmaps[i].height + GLYPH_PAD * 2, 0, 0, i});
    for (size_t i = 0; i < sources.size(); ++i)
        cells.push_back({sources[i]->size.x + SPRITE_PAD * 2, sources[i]->size.y + SPRITE_PAD * 2, 0, 0,
                         glyphBitmaps.size() + i});
    cells.push_back({WHITE_SIZE + GLYPH_PAD * 2, WHITE_SIZE + GLYPH_PAD * 2, 0, 0, glyphBitmaps.size() + sources.size()});
    const int height = Pack(cells);

    bitmap.Resize(ATLAS_WIDTH, height);
    // White everywhere, transparent: glyph edges filter towards white, never towards black. One
    // row is filled and copied to the others, which is much quicker in the browser build.
    const size_t rowBytes = static_cast<size_t>(ATLAS_WIDTH) * 4;
    for (size_t i = 0; i < rowBytes; i += 4) bitmap.rgba[i] = bitmap.rgba[i + 1] = bitmap.rgba[i + 2] = 255;
    for (size_t row = 1; row < static_cast<size_t>(height); ++row)
        std::copy_n(bitmap.rgba.begin(), rowBytes, bitmap.rgba.begin() + static_cast<std::ptrdiff_t>(row * rowBytes));
    const Vec2 texel(1.0f / static_cast<float>(ATLAS_WIDTH), 1.0f / static_cast<float>(height));

    for (const Cell& cell : cells) {
        if (cell.item < glyphBitmaps.size()) {
            const GlyphBitmap& g = glyphBitmaps[cell.item];
            const int x = cell.x + GLYPH_PAD, y = cell.y + GLYPH_PAD;
            for (int row = 0; row < g.height; ++row)
                for (int col = 0; col < g.width; ++col)
                    bitmap.Pixel(x + col, y + row)[3] = g.coverage[static_cast<size_t>(row * g.width + col)];
            AtlasGlyph glyph;
            glyph.uvMin = Vec2(x, y) * texel;
            glyph.uvMax = Vec2(x + g.width, y + g.height) * texel;
            glyph.size = Vec2(g.width, g.height);
            // offsetY is the top edge above the baseline, so taking off the height gives the
            // bottom: a top of 30 and a height of 40 put it at -10.
            glyph.offset = Vec2(g.offsetX, g.offsetY - g.height);
            glyph.advance = g.advance;
            glyphs[codepoints[cell.item]] = glyph;
        } else if (cell.item < glyphBitmaps.size() + sources.size()) {
            // Only its place now: the pixels come when it is first found or painted ahead.
            const size_t index = cell.item - glyphBitmaps.size();
            const SpriteSource& source = *sources[index];
            const int x = cell.x + SPRITE_PAD, y = cell.y + SPRITE_PAD;
            origins[index] = Vec2i(x, y);
            AtlasSprite& sprite = sprites[index];
            const std::string& resource = names[index];
            // Keeps what follows the last slash; with no slash, npos + 1 wraps to 0 and the whole
            // name is kept.
            sprite.name = resource.substr(resource.rfind('/') + 1);
            sprite.uvMin = Vec2(x, y) * texel;
            sprite.uvMax = Vec2(x + source.size.x, y + source.size.y) * texel;
            sprite.size = Vec2(source.size);
            sprite.border = source.border;
            spriteIndex[sprite.name] = index;
        } else {
            const int x = cell.x + GLYPH_PAD, y = cell.y + GLYPH_PAD;
            for (int row = 0; row < WHITE_SIZE; ++row)
                for (int col = 0; col < WHITE_SIZE; ++col) bitmap.Pixel(x + col, y + row)[3] = 255;
            // The middle of the block has opaque white all round it, so filtering there cannot
            // blend in the transparent surroundings.
            whiteUv = (Vec2(x, y) + Vec2(WHITE_SIZE * 0.5f)) * texel;
        }
    }
    ++bitmap.version;
}

UiAtlas::~UiAtlas() = default;

void UiAtlas::Paint(size_t sprite) const {
    if (painted[sprite]) return;
    // The sprite is marked as painted only after this returns, so a throw leaves it to be tried
    // again.
    sources[sprite]->Rasterise(bitmap, origins[sprite].x, origins[sprite].y, SPRITE_PAD);
    painted[sprite] = true;
    ++bitmap.version;
}

const AtlasSprite* UiAtlas::FindSprite(std::string_view name) const {
    auto it = spriteIndex.find(name);
    if (it == spriteIndex.end()) return nullptr;
    Paint(it->second);
    // Points into sprites, which is not resized after construction, so it stays valid as long as
    // the atlas.
    return &sprites[it->second];
}

// The cursor only moves forward, past sprites that FindSprite has painted already. With the first
// two of three painted, one call paints index 2 and returns true; the next reaches 3 and returns
// false.
bool UiAtlas::PaintAhead() const {
    while (paintedAhead < painted.size() && painted[paintedAhead]) ++paintedAhead;
    if (paintedAhead == painted.size()) return false;
    Paint(paintedAhead);
    return true;
}

const AtlasGlyph* UiAtlas::FindGlyph(uint32_t codepoint) const {
    if (auto it = glyphs.find(codepoint); it != glyphs.end()) return &it->second;
    if (auto it = glyphs.find('?'); it != glyphs.end()) return &it->second;
    return nullptr;
}

float UiAtlas::Kerning(uint32_t left, uint32_t right) const { return font ? font->Kerning(left, right) : 0.0f; }

}  // namespace Engine
