#include "engine/ui/FontCheck.h"

// Sections: reading inside a part of the file, the table directory, the fixed tables (head,
// maxp, hhea, hmtx), cmap, loca, glyph outlines, kerning (GPOS, kern).
//
// Each check follows what the TrueType reader reads for the calls Font makes, no more: where the
// reader gives up on a table early (an unknown GPOS version, a kern subtable it does not take),
// the check stops there too, so that a font it draws today is not refused.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {
namespace {

// The reader keeps offsets into the file in ints.
constexpr uint64_t MAX_FONT_BYTES = std::numeric_limits<int32_t>::max();
// The reader follows a composite glyph's components by recursion and gathers all their points
// in one allocation sized in ints. One simple glyph stays below the bound (at most 65536 points
// and 32767 contours); components that use components can multiply past it.
constexpr int MAX_COMPONENT_DEPTH = 8;
constexpr uint64_t MAX_GLYPH_VERTICES = uint64_t{1} << 17;
// Font scales the line height (hhea ascent - descent) to its baking size. The font's box, which
// holds every glyph's box, which holds the glyph's points, is bounded in line heights: that
// bounds the bitmaps and the rasteriser's work.
constexpr int64_t MAX_LINE_HEIGHTS = 4;
// The reader stores a component's moved points as 16-bit coordinates.
constexpr float MAX_COORDINATE = 32767.0f;

constexpr uint32_t Tag(const char (&text)[5]) {
    return static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8 | static_cast<uint32_t>(static_cast<unsigned char>(text[3]));
}

// A part of the file (a table, a subtable, a glyph) that reads must stay inside.
struct Part {
    std::string name;
    uint64_t begin = 0;
    uint64_t size = 0;
    std::string table;  // the table that holds it, as messages name it
};

// Inclusive bounds of some points; empty before the first.
struct Box {
    int32_t minX = std::numeric_limits<int32_t>::max(), minY = std::numeric_limits<int32_t>::max();
    int32_t maxX = std::numeric_limits<int32_t>::min(), maxY = std::numeric_limits<int32_t>::min();

    bool Empty() const { return minX > maxX; }
    bool Within(const Box& other) const {
        return minX >= other.minX && minY >= other.minY && maxX <= other.maxX && maxY <= other.maxY;
    }
    void Add(int32_t x, int32_t y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
};

// A glyph's outline as the reader builds it: where its points lie, an upper bound of its vertex
// count and how many levels of components lie below it.
struct Outline {
    enum class State { Unread, Reading, Read } state = State::Unread;
    Box points;
    uint64_t vertices = 0;
    int depth = 0;
};

class Checker {
public:
    Checker(std::span<const unsigned char> bytes, const std::string& name) : bytes(bytes), name(name) {}

    void Run() {
        ReadDirectory();
        CheckHead();
        CheckMetrics();
        CheckCmap();
        ReadLoca();
        outlines.assign(numGlyphs, Outline{});
        for (uint32_t glyph = 0; glyph < numGlyphs; ++glyph) Measure(glyph, 0);
        // The reader kerns from GPOS when the font has one and then never looks at kern.
        if (const Part* gpos = FindTable("GPOS"))
            CheckGpos(*gpos);
        else if (const Part* kern = FindTable("kern"))
            CheckKern(*kern);
    }

private:
    [[noreturn]] void Fail(const std::string& problem) const { throw std::runtime_error(name + ": " + problem); }

    // --- Reading inside a part of the file ---

    void Need(const Part& part, uint64_t at, uint64_t count, std::string_view what) const {
        if (at > part.size || count > part.size - at) Fail(part.name + " ends before " + std::string(what));
    }
    uint8_t Byte(const Part& part, uint64_t at, std::string_view what) const {
        Need(part, at, 1, what);
        return bytes[static_cast<size_t>(part.begin + at)];
    }
    uint16_t U16(const Part& part, uint64_t at, std::string_view what) const {
        Need(part, at, 2, what);
        const unsigned char* p = &bytes[static_cast<size_t>(part.begin + at)];
        return static_cast<uint16_t>(p[0] << 8 | p[1]);
    }
    int16_t S16(const Part& part, uint64_t at, std::string_view what) const {
        return static_cast<int16_t>(U16(part, at, what));
    }
    uint32_t U32(const Part& part, uint64_t at, std::string_view what) const {
        return static_cast<uint32_t>(U16(part, at, what)) << 16 | U16(part, at + 2, what);
    }
    // The rest of `parent` from `offset` on: subtables are found by offsets from their parents
    // and must stay inside the table that holds them.
    Part At(const Part& parent, uint64_t offset, std::string partName) const {
        if (offset > parent.size) Fail(partName + " starts past the end of " + parent.table);
        return {std::move(partName), parent.begin + offset, parent.size - offset, parent.table};
    }

    // --- The table directory ---

    static std::string TagText(uint32_t tag) {
        std::string text;
        for (int shift = 24; shift >= 0; shift -= 8) {
            const char c = static_cast<char>((tag >> shift) & 0xFF);
            text += c >= 0x20 && c < 0x7F ? c : '?';
        }
        return text;
    }

    void ReadDirectory() {
        const Part file{"the file", 0, bytes.size(), "the file"};
        if (bytes.size() > MAX_FONT_BYTES) Fail("larger than 2 GB");
        Need(file, 0, 12, "its font header");
        const uint32_t version = U32(file, 0, "its font header");
        if (version == Tag("ttcf")) Fail("a font collection (only single fonts are read)");
        if (version == Tag("OTTO")) Fail("CFF outlines (only TrueType outlines are read)");
        if (version != 0x00010000 && version != Tag("true")) Fail("not a TrueType font");
        const uint16_t count = U16(file, 4, "its font header");
        const uint64_t directoryEnd = 12 + 16 * uint64_t{count};
        Need(file, 12, 16 * uint64_t{count}, "its table directory of " + std::to_string(count) + " tables");
        for (uint64_t at = 12; at < directoryEnd; at += 16) {
            const std::string tag = TagText(U32(file, at, "its table directory"));
            const uint64_t offset = U32(file, at + 8, "its table directory");
            const uint64_t length = U32(file, at + 12, "its table directory");
            // The reader takes offset 0 for a missing table.
            if (offset < directoryEnd) Fail("table '" + tag + "' starts inside the table directory");
            if (offset > bytes.size() || length > bytes.size() - offset)
                Fail("table '" + tag + "' (" + std::to_string(length) + " bytes at " + std::to_string(offset) +
                     ") runs past the end of the file (" + std::to_string(bytes.size()) + " bytes)");
            // The reader takes the first table of a tag; two would leave the check reading another.
            const std::string table = "table '" + tag + "'";
            if (!tables.emplace(tag, Part{table, offset, length, table}).second)
                Fail("table '" + tag + "' appears twice");
        }
    }

    const Part* FindTable(const std::string& tag) const {
        auto it = tables.find(tag);
        return it == tables.end() ? nullptr : &it->second;
    }
    const Part& Table(const std::string& tag) const {
        const Part* table = FindTable(tag);
        if (!table) Fail("no '" + tag + "' table");
        return *table;
    }

    // --- The fixed tables: head, maxp, hhea, hmtx ---

    void CheckHead() {
        const Part& head = Table("head");
        Need(head, 0, 54, "its 54 bytes");
        indexToLocFormat = S16(head, 50, "its index-to-location format");
        if (indexToLocFormat != 0 && indexToLocFormat != 1)
            Fail("table 'head' gives index-to-location format " + std::to_string(indexToLocFormat) + " (only 0 and 1 exist)");
        fontBox.minX = S16(head, 36, "its box");
        fontBox.minY = S16(head, 38, "its box");
        fontBox.maxX = S16(head, 40, "its box");
        fontBox.maxY = S16(head, 42, "its box");
    }

    void CheckMetrics() {
        const Part& maxp = Table("maxp");
        numGlyphs = U16(maxp, 4, "its glyph count");
        if (numGlyphs == 0) Fail("table 'maxp' counts no glyphs");

        const Part& hhea = Table("hhea");
        Need(hhea, 0, 36, "its 36 bytes");
        const int32_t ascent = S16(hhea, 4, "its ascent");
        const int32_t descent = S16(hhea, 6, "its descent");
        // Font's scale divides by it.
        lineHeight = ascent - descent;
        if (lineHeight <= 0)
            Fail("table 'hhea' puts the ascent (" + std::to_string(ascent) + ") at or below the descent (" +
                 std::to_string(descent) + ")");
        const uint32_t longMetrics = U16(hhea, 34, "its metric count");
        if (longMetrics == 0) Fail("table 'hhea' counts no horizontal metrics");
        if (longMetrics > numGlyphs)
            Fail("table 'hhea' counts " + std::to_string(longMetrics) + " horizontal metrics for " +
                 std::to_string(numGlyphs) + " glyphs");

        const Part& hmtx = Table("hmtx");
        Need(hmtx, 0, 4 * uint64_t{longMetrics} + 2 * uint64_t{numGlyphs - longMetrics},
             "the metrics of its " + std::to_string(numGlyphs) + " glyphs");

        if (fontBox.minX > fontBox.maxX || fontBox.minY > fontBox.maxY) Fail("table 'head' gives an inverted font box");
        const int64_t reach = MAX_LINE_HEIGHTS * lineHeight;
        if (int64_t{fontBox.maxX} - fontBox.minX > reach || int64_t{fontBox.maxY} - fontBox.minY > reach)
            Fail("the font box (table 'head') is more than " + std::to_string(MAX_LINE_HEIGHTS) +
                 " line heights a side");
    }

    // --- cmap: the subtable the reader picks and what its lookups read ---

    void CheckCmap() {
        const Part& cmap = Table("cmap");
        const uint16_t records = U16(cmap, 2, "its header");
        Need(cmap, 4, 8 * uint64_t{records}, "its " + std::to_string(records) + " encoding records");
        // The reader takes the last record it understands: Unicode, or Microsoft's Unicode BMP or full.
        std::optional<uint64_t> chosen;
        for (uint64_t at = 4; at < 4 + 8 * uint64_t{records}; at += 8) {
            const uint16_t platform = U16(cmap, at, "its encoding records");
            const uint16_t encoding = U16(cmap, at + 2, "its encoding records");
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
                chosen = U32(cmap, at + 4, "its encoding records");
        }
        if (!chosen) Fail("table 'cmap' has no Unicode subtable");
        Part subtable = At(cmap, *chosen, "the Unicode cmap subtable");
        const uint16_t format = U16(subtable, 0, "its format");
        subtable.name = "the Unicode cmap subtable (format " + std::to_string(format) + ")";
        // Each format's own length; its lookups then read inside it.
        auto limitTo = [&](uint64_t length) {
            Need(subtable, 0, length, "its " + std::to_string(length) + " bytes");
            subtable.size = length;
        };
        switch (format) {
        case 0:
            // Lookups read the byte at 6 + codepoint while that lies below the subtable's length.
            limitTo(U16(subtable, 2, "its length"));
            break;
        case 4:
            limitTo(U16(subtable, 2, "its length"));
            CheckSegments(subtable);
            break;
        case 6: {
            limitTo(U16(subtable, 2, "its length"));
            const uint16_t count = U16(subtable, 8, "its glyph count");
            Need(subtable, 10, 2 * uint64_t{count}, "its " + std::to_string(count) + " glyph ids");
            break;
        }
        case 12:
        case 13: {
            limitTo(U32(subtable, 4, "its length"));
            const uint32_t groups = U32(subtable, 12, "its group count");
            Need(subtable, 16, 12 * uint64_t{groups}, "its " + std::to_string(groups) + " groups");
            break;
        }
        default:
            // The reader asserts on the others.
            Fail(subtable.name + " is not read (formats 0, 4, 6, 12 and 13 are)");
        }
    }

    // Format 4: segments of codepoints. The reader's binary search steps by the header's search
    // fields rather than by the segment count, so they must be the ones the count gives.
    void CheckSegments(const Part& subtable) const {
        const uint16_t doubled = U16(subtable, 6, "its segment count");
        if (doubled == 0 || doubled % 2 != 0)
            Fail(subtable.name + " gives twice its segment count as " + std::to_string(doubled));
        const uint64_t segments = doubled / 2;
        uint64_t power = 1, log = 0;
        while (power * 2 <= segments) {
            power *= 2;
            ++log;
        }
        if (U16(subtable, 8, "its search range") != 2 * power || U16(subtable, 10, "its entry selector") != log ||
            U16(subtable, 12, "its range shift") != doubled - 2 * power)
            Fail(subtable.name + " has search fields that do not match its " + std::to_string(segments) + " segments");
        // Ends, a pad, starts, deltas, range offsets.
        Need(subtable, 14, 8 * segments + 2, "its " + std::to_string(segments) + " segments");
        for (uint64_t i = 0; i < segments; ++i) {
            const uint16_t end = U16(subtable, 14 + 2 * i, "its segment ends");
            const uint16_t start = U16(subtable, 16 + 2 * segments + 2 * i, "its segment starts");
            const uint64_t rangeOffsetAt = 16 + 6 * segments + 2 * i;
            const uint16_t rangeOffset = U16(subtable, rangeOffsetAt, "its range offsets");
            const std::string segment = "segment " + std::to_string(i);
            if (start > end) Fail(subtable.name + ": " + segment + " starts after it ends");
            if (i > 0 && end <= U16(subtable, 12 + 2 * i, "its segment ends"))
                Fail(subtable.name + ": " + segment + " does not end after the one before it");
            // A range offset points from itself into the glyph ids, one for each codepoint.
            if (rangeOffset != 0)
                Need(subtable, rangeOffsetAt + rangeOffset, 2 * (uint64_t{end} - start + 1), "the glyph ids of its " + segment);
        }
    }

    // --- loca: where each glyph's outline lies in glyf ---

    void ReadLoca() {
        const Part& loca = Table("loca");
        const Part& glyf = Table("glyf");
        const uint64_t entry = indexToLocFormat == 0 ? 2 : 4;
        Need(loca, 0, entry * (uint64_t{numGlyphs} + 1), "the offsets of its " + std::to_string(numGlyphs) + " glyphs");
        glyphStarts.resize(uint64_t{numGlyphs} + 1);
        for (uint64_t i = 0; i <= numGlyphs; ++i) {
            const uint64_t offset = entry == 2 ? 2 * uint64_t{U16(loca, 2 * i, "its offsets")} : U32(loca, 4 * i, "its offsets");
            if (offset > glyf.size)
                Fail("table 'loca' puts offset " + std::to_string(i) + " (" + std::to_string(offset) +
                     ") past the end of table 'glyf' (" + std::to_string(glyf.size) + " bytes)");
            if (i > 0 && offset < glyphStarts[i - 1])
                Fail("table 'loca' makes glyph " + std::to_string(i - 1) + " end before it starts");
            glyphStarts[i] = offset;
        }
    }

    // --- Glyph outlines ---

    const Outline& Measure(uint32_t glyph, int depth) {
        Outline& outline = outlines[glyph];
        if (outline.state == Outline::State::Read) return outline;
        const std::string label = "glyph " + std::to_string(glyph);
        if (outline.state == Outline::State::Reading) Fail(label + " is made of itself through its components");
        outline.state = Outline::State::Reading;
        const Part& glyf = Table("glyf");
        const Part data{label, glyf.begin + glyphStarts[glyph], glyphStarts[glyph + 1] - glyphStarts[glyph], glyf.table};
        // An empty range is an empty glyph: the reader reads nothing of it.
        if (data.size > 0) {
            const int16_t contours = S16(data, 0, "its header");
            Box box;
            box.Add(S16(data, 2, "its header"), S16(data, 4, "its header"));
            box.Add(S16(data, 6, "its header"), S16(data, 8, "its header"));
            // The glyph's bitmap is sized from its own box, and the rasteriser asserts when an
            // edge lies above the bitmap.
            if (!box.Within(fontBox)) Fail(label + "'s box lies outside the font box (table 'head')");
            if (contours > 0)
                ReadSimple(data, contours, outline);
            else if (contours < 0)
                ReadComposite(data, depth, outline);
            if (!outline.points.Empty() && !outline.points.Within(box)) Fail(label + " has points outside its box");
        }
        outline.state = Outline::State::Read;
        return outline;
    }

    // Contour ends, instructions, then flags, x and y coordinates: read exactly as the reader does.
    void ReadSimple(const Part& data, int contours, Outline& outline) const {
        Need(data, 10, 2 * uint64_t(contours) + 2, "its contour ends");
        std::vector<uint32_t> ends(static_cast<size_t>(contours));
        for (int c = 0; c < contours; ++c) {
            ends[static_cast<size_t>(c)] = U16(data, 10 + 2 * uint64_t(c), "its contour ends");
            if (c > 0 && ends[static_cast<size_t>(c)] <= ends[static_cast<size_t>(c) - 1])
                Fail(data.name + "'s contour ends do not increase");
        }
        const uint32_t points = ends.back() + 1;
        const uint64_t instructions = U16(data, 10 + 2 * uint64_t(contours), "its instruction length");
        uint64_t at = 12 + 2 * uint64_t(contours);
        Need(data, at, instructions, "its " + std::to_string(instructions) + " bytes of instructions");
        at += instructions;

        // A flag with bit 3 set holds for as many further points as the next byte says.
        std::vector<uint8_t> flags(points);
        uint8_t flag = 0, repeat = 0;
        for (uint8_t& f : flags) {
            if (repeat == 0) {
                flag = Byte(data, at++, "its point flags");
                if (flag & 8) repeat = Byte(data, at++, "its point flags");
            } else {
                --repeat;
            }
            f = flag;
        }
        // Per axis: a byte with its sign in the flags, the same as before, or a 16-bit step.
        auto readAxis = [&](uint8_t shortBit, uint8_t sameBit, const char* what) {
            std::vector<int16_t> values(points);
            int32_t value = 0;
            for (uint32_t i = 0; i < points; ++i) {
                if (flags[i] & shortBit) {
                    const int32_t step = Byte(data, at++, what);
                    value += (flags[i] & sameBit) ? step : -step;
                } else if (!(flags[i] & sameBit)) {
                    value += S16(data, at, what);
                    at += 2;
                }
                values[i] = static_cast<int16_t>(value);
            }
            return values;
        };
        const std::vector<int16_t> xs = readAxis(2, 16, "its x coordinates");
        const std::vector<int16_t> ys = readAxis(4, 32, "its y coordinates");

        // A contour that starts off the curve makes the reader look at the point after it.
        uint32_t first = 0;
        for (uint32_t end : ends) {
            if (end == first && !(flags[first] & 1)) Fail(data.name + " has a contour of one off-curve point");
            first = end + 1;
        }
        for (uint32_t i = 0; i < points; ++i) outline.points.Add(xs[i], ys[i]);
        // The reader's own bound: a vertex a point and two more per contour to close it.
        outline.vertices = points + 2 * uint64_t(contours);
    }

    // Components: flags, glyph, offsets, an optional scale or matrix, for as long as the flags say
    // more follow. The reader moves each component's points itself, so they must stay in range.
    void ReadComposite(const Part& data, int depth, Outline& outline) {
        uint64_t at = 10;
        for (int component = 0;; ++component) {
            const std::string label = data.name + "'s component " + std::to_string(component);
            const uint16_t flags = U16(data, at, "its components");
            const uint16_t glyph = U16(data, at + 2, "its components");
            at += 4;
            // The reader asserts on components placed by matching points.
            if (!(flags & 2)) Fail(label + " is placed by matching points (only offsets are read)");
            float m[6] = {1, 0, 0, 1, 0, 0};
            if (flags & 1) {
                m[4] = S16(data, at, "its component offsets");
                m[5] = S16(data, at + 2, "its component offsets");
                at += 4;
            } else {
                m[4] = static_cast<int8_t>(Byte(data, at, "its component offsets"));
                m[5] = static_cast<int8_t>(Byte(data, at + 1, "its component offsets"));
                at += 2;
            }
            auto scale = [&](uint64_t offset) { return S16(data, at + offset, "its component scales") / 16384.0f; };
            if (flags & 8) {
                m[0] = m[3] = scale(0);
                at += 2;
            } else if (flags & 64) {
                m[0] = scale(0);
                m[3] = scale(2);
                at += 4;
            } else if (flags & 128) {
                m[0] = scale(0);
                m[1] = scale(2);
                m[2] = scale(4);
                m[3] = scale(6);
                at += 8;
            }
            if (glyph >= numGlyphs)
                Fail(label + " is glyph " + std::to_string(glyph) + ", past the font's " + std::to_string(numGlyphs));
            // Checked on the way down, which bounds this recursion, and again with the depth of a
            // part read before.
            auto tooDeep = [&](int levels) {
                if (levels > MAX_COMPONENT_DEPTH)
                    Fail(data.name + "'s components nest more than " + std::to_string(MAX_COMPONENT_DEPTH) + " deep");
            };
            tooDeep(depth + 1);
            const Outline& part = Measure(glyph, depth + 1);
            outline.depth = std::max(outline.depth, part.depth + 1);
            tooDeep(outline.depth);
            if (part.vertices > 0) {
                // As the reader does it: the whole transform, offset included, scaled by the lengths
                // of the matrix's columns. Its extremes lie at the corners of the part's box; the
                // origin counts too, as the control point the reader gives lines and moves.
                const auto sx = static_cast<float>(std::sqrt(static_cast<double>(m[0] * m[0] + m[1] * m[1])));
                const auto sy = static_cast<float>(std::sqrt(static_cast<double>(m[2] * m[2] + m[3] * m[3])));
                auto move = [&](float x, float y) {
                    const float px = sx * (m[0] * x + m[2] * y + m[4]);
                    const float py = sy * (m[1] * x + m[3] * y + m[5]);
                    if (!(std::fabs(px) <= MAX_COORDINATE && std::fabs(py) <= MAX_COORDINATE))
                        Fail(label + " is moved out of the coordinate range");
                    return std::pair(static_cast<int32_t>(px), static_cast<int32_t>(py));
                };
                move(0, 0);
                for (const float x : {float(part.points.minX), float(part.points.maxX)})
                    for (const float y : {float(part.points.minY), float(part.points.maxY)}) {
                        const auto [px, py] = move(x, y);
                        outline.points.Add(px, py);
                    }
                outline.vertices += part.vertices;
                if (outline.vertices > MAX_GLYPH_VERTICES)
                    Fail(data.name + " has more than " + std::to_string(MAX_GLYPH_VERTICES) + " points with its components");
            }
            if (!(flags & 32)) break;
        }
    }

    // --- Kerning: GPOS pair adjustments, or the kern table when there is no GPOS ---

    void CheckGpos(const Part& gpos) const {
        // The reader kerns from version 1.0 only and reads nothing further of another.
        if (U16(gpos, 0, "its version") != 1 || U16(gpos, 2, "its version") != 0) return;
        const Part list = At(gpos, U16(gpos, 8, "its lookup list offset"), "the GPOS lookup list");
        const uint16_t lookups = U16(list, 0, "its lookup count");
        Need(list, 2, 2 * uint64_t{lookups}, "its " + std::to_string(lookups) + " lookups");
        for (uint64_t i = 0; i < lookups; ++i) {
            const Part lookup = At(list, U16(list, 2 + 2 * i, "its lookups"), "GPOS lookup " + std::to_string(i));
            const uint16_t type = U16(lookup, 0, "its type");
            const uint16_t subtables = U16(lookup, 4, "its subtable count");
            // Only pair adjustments kern.
            if (type != 2) continue;
            Need(lookup, 6, 2 * uint64_t{subtables}, "its " + std::to_string(subtables) + " subtables");
            for (uint64_t s = 0; s < subtables; ++s)
                CheckPairs(At(lookup, U16(lookup, 6 + 2 * s, "its subtables"), lookup.name + " subtable " + std::to_string(s)));
        }
    }

    void CheckPairs(const Part& pairs) const {
        const uint16_t format = U16(pairs, 0, "its format");
        const uint32_t covered = CoverageCount(At(pairs, U16(pairs, 2, "its coverage offset"), pairs.name + "'s coverage"));
        // The reader goes on only for a covered first glyph, a format it knows and advances alone.
        if (covered == 0 || (format != 1 && format != 2)) return;
        if (U16(pairs, 4, "its value formats") != 4 || U16(pairs, 6, "its value formats") != 0) return;
        if (format == 1) {
            // The reader reads a first glyph's pair set before it compares its index with the count.
            const uint16_t sets = U16(pairs, 8, "its pair set count");
            if (covered > sets)
                Fail(pairs.name + " covers " + std::to_string(covered) + " glyphs with " + std::to_string(sets) + " pair sets");
            Need(pairs, 10, 2 * uint64_t{sets}, "its " + std::to_string(sets) + " pair sets");
            for (uint64_t k = 0; k < sets; ++k) {
                const Part set = At(pairs, U16(pairs, 10 + 2 * k, "its pair sets"), pairs.name + "'s pair set " + std::to_string(k));
                const uint16_t count = U16(set, 0, "its pair count");
                Need(set, 2, 4 * uint64_t{count}, "its " + std::to_string(count) + " pairs");
            }
        } else {
            CheckClasses(At(pairs, U16(pairs, 8, "its class offsets"), pairs.name + "'s first classes"));
            CheckClasses(At(pairs, U16(pairs, 10, "its class offsets"), pairs.name + "'s second classes"));
            const uint64_t first = U16(pairs, 12, "its class counts");
            const uint64_t second = U16(pairs, 14, "its class counts");
            Need(pairs, 16, 2 * first * second, "its " + std::to_string(first) + " x " + std::to_string(second) + " class pairs");
        }
    }

    // How many coverage indices the table can give (the highest plus one); 0 when it gives none.
    uint32_t CoverageCount(const Part& coverage) const {
        switch (U16(coverage, 0, "its format")) {
        case 1: {
            const uint16_t glyphs = U16(coverage, 2, "its glyph count");
            Need(coverage, 4, 2 * uint64_t{glyphs}, "its " + std::to_string(glyphs) + " glyphs");
            return glyphs;
        }
        case 2: {
            const uint16_t ranges = U16(coverage, 2, "its range count");
            Need(coverage, 4, 6 * uint64_t{ranges}, "its " + std::to_string(ranges) + " ranges");
            uint32_t count = 0;
            for (uint64_t r = 0; r < ranges; ++r) {
                const uint32_t start = U16(coverage, 4 + 6 * r, "its ranges");
                const uint32_t end = U16(coverage, 6 + 6 * r, "its ranges");
                const uint32_t index = U16(coverage, 8 + 6 * r, "its ranges");
                if (start <= end) count = std::max(count, index + (end - start) + 1);
            }
            return count;
        }
        default:
            return 0;
        }
    }

    void CheckClasses(const Part& classes) const {
        switch (U16(classes, 0, "its format")) {
        case 1: {
            const uint16_t glyphs = U16(classes, 4, "its glyph count");
            Need(classes, 6, 2 * uint64_t{glyphs}, "its " + std::to_string(glyphs) + " glyph classes");
            break;
        }
        case 2: {
            const uint16_t ranges = U16(classes, 2, "its range count");
            Need(classes, 4, 6 * uint64_t{ranges}, "its " + std::to_string(ranges) + " class ranges");
            break;
        }
        default:
            break;
        }
    }

    // The first subtable only, and only when it is horizontal pairs (format 0).
    void CheckKern(const Part& kern) const {
        if (U16(kern, 2, "its table count") == 0) return;
        if (U16(kern, 8, "its first subtable") != 1) return;
        const uint16_t pairs = U16(kern, 10, "its pair count");
        Need(kern, 18, 6 * uint64_t{pairs}, "its " + std::to_string(pairs) + " pairs");
    }

    std::span<const unsigned char> bytes;
    const std::string& name;
    std::map<std::string, Part> tables;
    int indexToLocFormat = 0;
    uint32_t numGlyphs = 0;
    int32_t lineHeight = 0;
    Box fontBox;  // from table head
    std::vector<uint64_t> glyphStarts;  // numGlyphs + 1 offsets into glyf
    std::vector<Outline> outlines;
};

}  // namespace

void CheckFont(std::span<const unsigned char> bytes, const std::string& name) { Checker(bytes, name).Run(); }

}  // namespace Engine
