// The font reader: the shipped font reads; copies of it damaged in one field each are refused
// with a message that names the file and what is wrong; lookups the font cannot answer give its
// missing glyph; and the UI atlas over a damaged font says so once and draws no text.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiAtlas.h"
#include "support/TestSupport.h"

namespace Engine {
namespace {

// Only the name that messages must begin with; the bytes under test are passed in memory.
constexpr const char* FONT_NAME = "data/fonts/DejaVuSans-Bold.ttf";

// The shipped font's bytes, with its fields found through its table directory (big-endian).
struct FontBytes {
    // Each FontBytes reads its own copy from disk, so damage done to one never reaches another.
    // The offsets below are computed from the current bytes: once a field has been changed,
    // positions that depend on it move too.
    std::vector<unsigned char> bytes;

    FontBytes() {
        std::ifstream in(TestSupport::GameDataFolder() / UiAtlas::FONT_FILE, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Reads go through at(), so a position outside the file throws std::out_of_range instead of
    // reading past the vector. The bytes 0x01 0x02 give 0x0102, which is 258.
    uint32_t U16(size_t at) const { return static_cast<uint32_t>(bytes.at(at) << 8 | bytes.at(at + 1)); }
    uint32_t U32(size_t at) const { return U16(at) << 16 | U16(at + 2); }
    // Bits above the low 16 are dropped, so a sum that overflows wraps as the file's own fields
    // do.
    void Put16(size_t at, uint32_t value) {
        bytes.at(at) = static_cast<unsigned char>(value >> 8);
        bytes.at(at + 1) = static_cast<unsigned char>(value);
    }
    void Put32(size_t at, uint32_t value) {
        Put16(at, value >> 16);
        Put16(at + 2, value & 0xFFFF);
    }
    // Copies exactly four characters, without the terminator.
    void PutTag(size_t at, const char* tag) { std::memcpy(&bytes.at(at), tag, 4); }

    // The table's record in the directory: tag, checksum, offset, length.
    size_t Record(const char* tag) const {
        // The directory follows a 12-byte header whose table count is at byte 4, and each record
        // takes 16 bytes. The result is the position of the record, not of the table: callers add
        // 8 to reach its offset field and 12 to reach its length.
        for (size_t at = 12; at < 12 + 16 * size_t{U16(4)}; at += 16)
            if (std::memcmp(&bytes.at(at), tag, 4) == 0) return at;
        // A logic_error, so ReadError, which catches only runtime_error, cannot mistake a wrong
        // tag in a test for a refusal by the reader.
        throw std::logic_error(std::string("the shipped font has no table ") + tag);
    }
    size_t Table(const char* tag) const { return U32(Record(tag) + 8); }

    uint32_t GlyphCount() const { return U16(Table("maxp") + 4); }
    // The shipped font's loca holds half offsets (format 0).
    size_t LocaEntry(uint32_t glyph) const { return Table("loca") + 2 * glyph; }
    // Format 0 stores offsets divided by two, so an entry of 100 means byte 200 of glyf.
    size_t Glyph(uint32_t glyph) const { return Table("glyf") + 2 * U16(LocaEntry(glyph)); }
    // Two equal neighbouring loca entries mean a glyph without data, which counts as 0 contours
    // and has no header to read. Otherwise the glyph starts with a signed count, and a negative
    // one marks a composite.
    int Contours(uint32_t glyph) const {
        return U16(LocaEntry(glyph)) == U16(LocaEntry(glyph + 1)) ? 0 : static_cast<int16_t>(U16(Glyph(glyph)));
    }
    std::vector<uint32_t> GlyphsWhere(const std::function<bool(int contours)>& test) const {
        std::vector<uint32_t> found;
        for (uint32_t g = 0; g < GlyphCount(); ++g)
            if (test(Contours(g))) found.push_back(g);
        return found;
    }

    // The Unicode subtable the reader picks (format 4 in the shipped font) and its arrays.
    size_t Cmap() const { return Table("cmap") + U32(Table("cmap") + 4 + 8 * (U16(Table("cmap") + 2) - 1) + 4); }
    // The subtable stores twice the segment count, hence the division.
    size_t Segments() const { return U16(Cmap() + 6) / 2; }
    // A format 4 subtable has 14 bytes of header, then one 16-bit end code per segment, then 2
    // bytes of padding; the start codes come next. The deltas and range offsets follow as arrays
    // of the same size, so each begins 2 * Segments() bytes after the one before.
    size_t SegmentStart(size_t i) const { return Cmap() + 16 + 2 * Segments() + 2 * i; }
    size_t SegmentDelta(size_t i) const { return Cmap() + 16 + 4 * Segments() + 2 * i; }
    size_t SegmentRangeOffset(size_t i) const { return Cmap() + 16 + 6 * Segments() + 2 * i; }

    // The pair adjustments of the shipped font's one GPOS lookup (class pairs, format 2).
    size_t PairSubtable() const {
        // Offsets in GPOS are relative to the structure that holds them: the lookup list to the
        // table, the lookup to the list, the subtable to the lookup. This follows the first entry
        // at each level.
        const size_t list = Table("GPOS") + U16(Table("GPOS") + 8);
        const size_t lookup = list + U16(list + 2);
        return lookup + U16(lookup + 6);
    }
};

// One way to break the font: damage edits a new copy of the shipped bytes, and each string in says
// must occur somewhere in the resulting message.
struct DamageCase {
    const char* label;
    std::function<void(FontBytes&)> damage;
    std::vector<std::string> says;  // parts of the message
};

// Builds a temporary Font and turns a refusal into its message; an empty result means that the
// bytes were accepted. Exceptions that are not runtime_errors pass through and fail the test.
std::string ReadError(const FontBytes& font) {
    try {
        Font(font.bytes, FONT_NAME);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

// The damage cases start from these same bytes, so their refusals mean something only while the
// undamaged font is accepted here.
TEST(Font, TheShippedFontReadsAndDraws) {
    const FontBytes font;
    ASSERT_EQ(ReadError(font), "");
    const Font read(font.bytes, FONT_NAME);
    const GlyphBitmap a = read.Render('A');
    EXPECT_GT(a.width, 0);
    EXPECT_GT(a.height, 0);
    EXPECT_NEAR(read.Ascent() - read.Descent(), Font::BAKE_PIXELS, 0.01f);
    EXPECT_NE(read.Kerning('A', 'V'), 0.0f);
}

TEST(Font, DamagedFontsAreRefusedNamingTheFileAndTheProblem) {
    const FontBytes shipped;
    // At least two contours, because one case below sets the second contour end equal to the
    // first.
    const std::vector<uint32_t> simple = shipped.GlyphsWhere([](int contours) { return contours >= 2; });
    // Ten of them are needed for the nesting case, which links ten different composites into a
    // chain.
    const std::vector<uint32_t> composite = shipped.GlyphsWhere([](int contours) { return contours < 0; });
    ASSERT_FALSE(simple.empty());
    ASSERT_GE(composite.size(), 10u);
    const uint32_t s = simple.front(), c = composite.front();
    const std::string simpleName = "glyph " + std::to_string(s), compositeName = "glyph " + std::to_string(c);
    // A simple glyph: contours, box, contour ends, instruction length.
    auto contourEnd = [s](const FontBytes& f, uint32_t i) { return f.Glyph(s) + 10 + 2 * i; };
    // The contour ends take 2 bytes each after the 10-byte header, and the instruction length
    // follows them. With 2 contours it is at byte 14 of the glyph.
    auto instructionLength = [s](const FontBytes& f) { return f.Glyph(s) + 10 + 2 * size_t(f.Contours(s)); };
    // A composite's first component: flags, glyph, then its offsets (16-bit in the shipped font).
    auto component = [](const FontBytes& f, uint32_t glyph) { return f.Glyph(glyph) + 10; };

    const DamageCase cases[] = {
        // The file and its table directory.
        {"cut to 8 bytes", [](FontBytes& f) { f.bytes.resize(8); }, {"the file ends before its font header"}},
        {"a collection", [](FontBytes& f) { f.PutTag(0, "ttcf"); }, {"a font collection"}},
        {"CFF outlines", [](FontBytes& f) { f.PutTag(0, "OTTO"); }, {"CFF outlines"}},
        {"not a font", [](FontBytes& f) { f.PutTag(0, "GIF8"); }, {"not a TrueType font"}},
        {"more tables than the file holds", [](FontBytes& f) { f.Put16(4, 0xFFFF); },
         {"the file ends before its table directory of 65535 tables"}},
        {"a table offset past the end", [](FontBytes& f) { f.Put32(f.Record("glyf") + 8, uint32_t(f.bytes.size())); },
         {"table 'glyf' (", "runs past the end of the file"}},
        {"a table whose end wraps around 4 GB",
         [](FontBytes& f) {
             // The end is 0xFFFFFFF0 + 0x20 = 0x100000010, which 32-bit arithmetic would cut to
             // 0x10, a position inside the file. The check must therefore hold without wrapping.
             f.Put32(f.Record("hmtx") + 8, 0xFFFFFFF0);
             f.Put32(f.Record("hmtx") + 12, 0x20);
         },
         {"table 'hmtx' (32 bytes at 4294967280) runs past the end of the file"}},
        {"a table over the directory", [](FontBytes& f) { f.Put32(f.Record("cmap") + 8, 0); },
         {"table 'cmap' starts inside the table directory"}},
        {"a tag twice", [](FontBytes& f) { f.PutTag(f.Record("gasp"), "head"); }, {"table 'head' appears twice"}},
        {"no maxp", [](FontBytes& f) { f.PutTag(f.Record("maxp"), "maxq"); }, {"no 'maxp' table"}},
        // head, maxp, hhea, hmtx.
        {"a short head", [](FontBytes& f) { f.Put32(f.Record("head") + 12, 40); }, {"table 'head' ends before its 54 bytes"}},
        {"an unknown loca format", [](FontBytes& f) { f.Put16(f.Table("head") + 50, 2); }, {"index-to-location format 2"}},
        {"a font box of 16 line heights",
         [](FontBytes& f) {
             // Byte 36 is the box's left edge and byte 40 its right edge, both signed: -32768 to
             // 32767 makes the box 65535 units wide.
             f.Put16(f.Table("head") + 36, 0x8000);
             f.Put16(f.Table("head") + 40, 0x7FFF);
         },
         {"the font box (table 'head') is more than 4 line heights a side"}},
        {"no glyphs", [](FontBytes& f) { f.Put16(f.Table("maxp") + 4, 0); }, {"table 'maxp' counts no glyphs"}},
        {"more glyphs than metrics", [](FontBytes& f) { f.Put16(f.Table("maxp") + 4, f.GlyphCount() + 100); },
         {"table 'hmtx' ends before the metrics of its"}},
        {"no line height", [](FontBytes& f) { f.Put16(f.Table("hhea") + 4, f.U16(f.Table("hhea") + 6)); },
         {"table 'hhea' puts the ascent", "at or below the descent"}},
        {"no metrics", [](FontBytes& f) { f.Put16(f.Table("hhea") + 34, 0); }, {"table 'hhea' counts no horizontal metrics"}},
        {"more metrics than glyphs", [](FontBytes& f) { f.Put16(f.Table("hhea") + 34, 300); },
         {"table 'hhea' counts 300 horizontal metrics for"}},
        {"a short hmtx", [](FontBytes& f) { f.Put32(f.Record("hmtx") + 12, 100); }, {"table 'hmtx' ends before the metrics"}},
        // cmap and the subtable the reader picks.
        {"no Unicode subtable",
         [](FontBytes& f) {
             // Encoding records are 8 bytes each from byte 4 and begin with a platform id.
             // Platform 1 is Macintosh, so with all of them set to it none is left that counts as
             // Unicode.
             for (uint32_t i = 0; i < f.U16(f.Table("cmap") + 2); ++i) f.Put16(f.Table("cmap") + 4 + 8 * i, 1);
         },
         {"table 'cmap' has no Unicode subtable"}},
        {"a subtable past its table",
         [](FontBytes& f) {
             // Writes the offset field, 4 bytes into each record. All records are changed, so the
             // case holds whichever one the reader picks.
             for (uint32_t i = 0; i < f.U16(f.Table("cmap") + 2); ++i) f.Put32(f.Table("cmap") + 8 + 8 * i, 0xFFFF);
         },
         {"the Unicode cmap subtable starts past the end of table 'cmap'"}},
        {"a truncated subtable", [](FontBytes& f) { f.Put32(f.Record("cmap") + 12, 40); },
         {"the Unicode cmap subtable (format 4) ends before its"}},
        {"a subtable longer than it is", [](FontBytes& f) { f.Put16(f.Cmap() + 2, 0xFFF0); },
         {"(format 4) ends before its 65520 bytes"}},
        {"an unread format", [](FontBytes& f) { f.Put16(f.Cmap(), 2); }, {"(format 2) is not read"}},
        {"an odd segment count", [](FontBytes& f) { f.Put16(f.Cmap() + 6, 17); }, {"gives twice its segment count as 17"}},
        {"search fields of another count", [](FontBytes& f) { f.Put16(f.Cmap() + 10, 4); },
         {"search fields that do not match its"}},
        {"a segment starting after its end", [](FontBytes& f) { f.Put16(f.SegmentStart(0), 200); },
         {"segment 0 starts after it ends"}},
        {"glyph ids past the subtable", [](FontBytes& f) { f.Put16(f.SegmentRangeOffset(0), 0xFFF0); },
         {"ends before the glyph ids of its segment 0"}},
        // loca.
        {"a short loca", [](FontBytes& f) { f.Put32(f.Record("loca") + 12, 100); }, {"table 'loca' ends before the offsets of its"}},
        {"loca pointing outside glyf", [](FontBytes& f) { f.Put16(f.LocaEntry(f.GlyphCount()), 0xFFFF); },
         {"table 'loca' puts offset", "past the end of table 'glyf'"}},
        {"loca going back", [](FontBytes& f) { f.Put16(f.LocaEntry(6), 0); }, {"table 'loca' makes glyph 5 end before it starts"}},
        // Simple glyphs.
        {"a glyph shorter than its header", [s](FontBytes& f) { f.Put16(f.LocaEntry(s + 1), f.U16(f.LocaEntry(s)) + 2); },
         {simpleName + " ends before its header"}},
        {"a glyph box outside the font's", [s](FontBytes& f) { f.Put16(f.Glyph(s) + 6, 0x7FFF); },
         {simpleName + "'s box lies outside the font box"}},
        {"instructions past the glyph", [&](FontBytes& f) { f.Put16(instructionLength(f), 0xFFFF); },
         {simpleName + " ends before its 65535 bytes of instructions"}},
        {"contour ends going back", [&](FontBytes& f) { f.Put16(contourEnd(f, 1), f.U16(contourEnd(f, 0))); },
         {simpleName + "'s contour ends do not increase"}},
        {"points outside the glyph's box", [s](FontBytes& f) { f.Put16(f.Glyph(s) + 8, f.U16(f.Glyph(s) + 4)); },
         {simpleName + " has points outside its box"}},
        {"a contour of one off-curve point",
         [&](FontBytes& f) {
             // An end index of 0 leaves the first contour with point 0 alone.
             f.Put16(contourEnd(f, 0), 0);
             // The flags begin after the 2-byte instruction length and the instructions
             // themselves.
             const size_t firstFlag = instructionLength(f) + 2 + f.U16(instructionLength(f));
             // Bit 0 of a flag says that the point lies on the curve; clearing it leaves the other
             // bits as they were.
             f.bytes.at(firstFlag) &= 0xFE;
         },
         {simpleName + " has a contour of one off-curve point"}},
        {"more points than the glyph holds",
         [&](FontBytes& f) { f.Put16(contourEnd(f, uint32_t(f.Contours(s)) - 1), 0xFFFE); },
         {simpleName + " ends before its"}},
        // Composite glyphs.
        {"a component past the glyph count", [&](FontBytes& f) { f.Put16(component(f, c) + 2, 500); },
         {compositeName + "'s component 0 is glyph 500, past the font's"}},
        {"a glyph made of itself", [&](FontBytes& f) { f.Put16(component(f, c) + 2, c); },
         {compositeName + " is made of itself through its components"}},
        {"a component placed by points", [&](FontBytes& f) { f.Put16(component(f, c), f.U16(component(f, c)) & ~2u); },
         {compositeName + "'s component 0 is placed by matching points"}},
        {"a component moved out of range", [&](FontBytes& f) { f.Put16(component(f, c) + 4, 0x7FFF); },
         {compositeName + "'s component 0 is moved out of the coordinate range"}},
        {"a component moved out of its glyph's box", [&](FontBytes& f) { f.Put16(component(f, c) + 4, 3000); },
         {compositeName + " has points outside its box"}},
        {"components nested ten deep",
         [&](FontBytes& f) {
             // Nine edits link ten glyphs: composite[0] uses composite[1], and so on up to
             // composite[9], which keeps its own components. No glyph repeats, so the depth is
             // what gets refused and not a cycle.
             for (size_t i = 0; i + 1 < 10; ++i) f.Put16(component(f, composite[i]) + 2, composite[i + 1]);
         },
         {"'s components nest more than 8 deep"}},
        // Kerning.
        {"a GPOS lookup list past its table", [](FontBytes& f) { f.Put16(f.Table("GPOS") + 8, 0xFFFF); },
         {"the GPOS lookup list starts past the end of table 'GPOS'"}},
        {"class pairs past the table", [](FontBytes& f) { f.Put16(f.PairSubtable() + 12, 0xFFFF); },
         {"GPOS lookup 0 subtable 0 ends before its 65535 x"}},
        {"fewer pair sets than covered glyphs",
         [](FontBytes& f) {
             // Read as format 1, the subtable has its number of pair sets at byte 8. Setting it to
             // 10 makes it disagree with the number of glyphs that the coverage lists.
             f.Put16(f.PairSubtable(), 1);
             f.Put16(f.PairSubtable() + 8, 10);
         },
         {"GPOS lookup 0 subtable 0 covers", "glyphs with 10 pair sets"}},
        {"pair sets past the table", [](FontBytes& f) { f.Put16(f.PairSubtable(), 1); },
         {"GPOS lookup 0 subtable 0 ends before its"}},
        {"kern pairs past the table",
         [](FontBytes& f) {
             // The reader takes kern only without GPOS: the GPOS bytes become a kern table.
             f.PutTag(f.Record("GPOS"), "kern");
             // One subtable, whose header starts at byte 4: its coverage field at byte 8 becomes
             // 1, meaning horizontal pairs in format 0, and its pair count at byte 10 becomes far
             // more than the table holds.
             f.Put16(f.Table("kern") + 2, 1);
             f.Put16(f.Table("kern") + 8, 1);
             f.Put16(f.Table("kern") + 10, 0xFFFF);
         },
         {"table 'kern' ends before its 65535 pairs"}},
    };
    // Each case damages its own new copy, so cases do not add up and their order does not matter.
    // A font that is accepted ends the whole test at that case, since there is no message left to
    // compare.
    for (const DamageCase& damage : cases) {
        SCOPED_TRACE(damage.label);
        FontBytes font;
        damage.damage(font);
        const std::string error = ReadError(font);
        ASSERT_FALSE(error.empty()) << "accepted";
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(error.rfind(std::string(FONT_NAME) + ": ", 0), 0u) << error;
        for (const std::string& part : damage.says) EXPECT_NE(error.find(part), std::string::npos) << error;
    }
}

// A cmap may map codepoints to glyphs the font does not have, and lookups take any codepoint:
// those draw the missing glyph, as codepoints the font lacks do, and read nothing outside the font.
TEST(Font, LookupsTheFontCannotAnswerGiveTheMissingGlyph) {
    // In this segment the glyph is the codepoint plus the delta: 'A' is 65, and 65 + 64935 =
    // 65000.
    FontBytes font;
    // The first segment (' ' to '~') now maps to glyphs near 65000 of the font's few hundred.
    font.Put16(font.SegmentDelta(0), 64935);
    const Font read(font.bytes, FONT_NAME);
    // U+4E2D is a Chinese character that the font lacks, so its bitmap serves as the reference for
    // the missing glyph.
    const GlyphBitmap missing = read.Render(0x4E2D);
    EXPECT_FALSE(read.HasGlyph(0x4E2D));
    // 'A' is mapped, but to a glyph that does not exist. 0x110000 is the first value past the
    // Unicode range, and the last two have the top bit set, so they would turn negative as signed
    // 32-bit numbers.
    for (uint32_t codepoint : {uint32_t('A'), 0x110000u, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(codepoint);
        EXPECT_FALSE(read.HasGlyph(codepoint));
        const GlyphBitmap glyph = read.Render(codepoint);
        EXPECT_EQ(glyph.width, missing.width);
        EXPECT_EQ(glyph.advance, missing.advance);
        EXPECT_EQ(glyph.coverage, missing.coverage);
        EXPECT_EQ(read.Kerning(codepoint, 0xE9), read.Kerning(0x4E2D, 0xE9));
    }
    // U+00E9 lies outside the changed segment, so it still finds its glyph: the damage stays local
    // and the font as a whole remains usable.
    EXPECT_TRUE(read.HasGlyph(0xE9));
}

TEST(Font, AnAtlasOverADamagedFontSaysSoOnceAndDrawsNoText) {
    TestSupport::TempFolder data;
    FontBytes font;
    // loca has one entry more than there are glyphs, and the last one marks the end of the final
    // glyph. 0xFFFF stands for byte 131070, which is past the end of glyf.
    font.Put16(font.LocaEntry(font.GlyphCount()), 0xFFFF);
    std::filesystem::create_directories(data.Path() / "fonts");
    // The folder has to exist first, as ofstream creates none. The stream is a temporary, so the
    // file is flushed and closed at the end of this statement, before the atlas reads it.
    std::ofstream(data.Path() / UiAtlas::FONT_FILE, std::ios::binary)
        .write(reinterpret_cast<const char*>(font.bytes.data()), static_cast<std::streamsize>(font.bytes.size()));
    Assets assets(data.Path());
    // Has to exist before the atlas does, so that a warning logged during construction is
    // captured.
    Log::Capture log;
    const UiAtlas atlas(assets);
    EXPECT_FALSE(atlas.HasFont());
    EXPECT_EQ(atlas.FindGlyph('A'), nullptr);
    EXPECT_EQ(atlas.Kerning('A', 'V'), 0.0f);
    std::vector<std::string> aboutTheFont;
    // Only warnings that name the font file are counted, so others do not affect the result. The
    // lookups above have already run, which shows that they add no second warning.
    for (const std::string& message : log.Messages(LogLevel::Warning))
        if (message.find("DejaVuSans-Bold.ttf") != std::string::npos) aboutTheFont.push_back(message);
    ASSERT_EQ(aboutTheFont.size(), 1u);
    EXPECT_NE(aboutTheFont[0].find("past the end of table 'glyf'"), std::string::npos) << aboutTheFont[0];
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace Engine
