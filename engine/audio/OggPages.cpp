/*
 * Walks an Ogg file page by page: a fixed header, a table of segment lengths, then the body those
 * lengths add up to. CheckOggPages proves that each page lies within the bytes and follows from
 * the one before, and throws at the first that does not. FirstOggPackets makes the same walk with
 * no bounds checks, so it may run only on bytes that have passed. Both rest on one rule: a segment
 * of 255 bytes leaves its packet open, a shorter one ends it.
 */
#include "engine/audio/OggPages.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/assets/DataError.h"

namespace Engine {
namespace {

constexpr uint8_t FLAG_CONTINUED = 0x01;
constexpr uint8_t FLAG_FIRST = 0x02;
constexpr uint8_t FLAG_LAST = 0x04;
constexpr size_t FLAGS_AT = 5;
constexpr size_t SERIAL_AT = 14;
constexpr size_t SEQUENCE_AT = 18;
constexpr size_t SEGMENTS_AT = 26;

// The format's CRC-32: polynomial 0x04c11db7, most significant bit first, no reflection, starting
// from zero and not inverted at the end.
constexpr std::array<uint32_t, 256> MakeChecksumTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        // Each step shifts one bit out and folds the polynomial in when that bit was set: for i =
        // 1 the bit reaches the top after seven shifts, and the eighth leaves 0x04c11db7.
        for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
        table[i] = r;
    }
    return table;
}
constexpr std::array<uint32_t, 256> CHECKSUM_TABLE = MakeChecksumTable();

bool StartsPage(const std::vector<uint8_t>& b, size_t at) {
    static constexpr uint8_t CAPTURE[] = {'O', 'g', 'g', 'S'};
    // Needs `at` no greater than the size, or the subtraction wraps; an empty file leaves 0 bytes
    // and gives false.
    return b.size() - at >= 4 && std::equal(CAPTURE, CAPTURE + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

uint32_t ReadLittleEndian32(const std::vector<uint8_t>& b, size_t at) {
    // The bytes are widened before the shift, since a plain uint8_t would become a signed int and
    // a high byte could shift into its sign. The caller makes sure that four bytes are there.
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(b[at + 3]) << 24;
}

std::vector<std::vector<uint8_t>> FirstOggPackets(const std::vector<uint8_t>& bytes, size_t count) {
    std::vector<std::vector<uint8_t>> packets;
    // Lives across pages, because a packet may go on over a page's end; one still open when the
    // bytes run out is not returned.
    std::vector<uint8_t> packet;
    for (size_t at = 0; at < bytes.size() && packets.size() < count;) {
        const size_t segments = bytes[at + SEGMENTS_AT];
        size_t body = at + OGG_PAGE_HEADER + segments;
        for (size_t i = 0; i < segments && packets.size() < count; ++i) {
            const size_t length = bytes[at + OGG_PAGE_HEADER + i];
            packet.insert(packet.end(), bytes.data() + body, bytes.data() + body + length);
            body += length;
            // Lengths 255, 255, 90 make one packet of 600 bytes; one of exactly 510 is written
            // 255, 255, 0, where the empty segment ends it.
            if (length < 255) packets.push_back(std::exchange(packet, {}));
        }
        at = body;
    }
    return packets;
}

uint32_t OggPageChecksum(const uint8_t* page, size_t length) {
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        const bool inField = i >= OGG_CHECKSUM_AT && i < OGG_CHECKSUM_AT + 4;
        crc = (crc << 8) ^ CHECKSUM_TABLE[((crc >> 24) ^ (inField ? 0u : page[i])) & 0xffu];
    }
    return crc;
}

void CheckOggPages(const std::vector<uint8_t>& bytes, const std::string& displayName) {
    auto fail = [&](const std::string& problem) -> void { throw DataError(displayName, "", problem); };
    if (!StartsPage(bytes, 0)) fail("not an Ogg file");
    uint32_t serial = 0;
    // Whether the page before ended inside a packet (on a segment of 255 bytes).
    bool packetOpen = false;
    // Sizes are compared as what is left from `at`, so that no sum can wrap a 32-bit size_t (the browser's).
    for (size_t at = 0, page = 0; at < bytes.size(); ++page) {
        const std::string where = "page " + std::to_string(page + 1) + " (at byte " + std::to_string(at) + ")";
        if (!StartsPage(bytes, at)) fail(where + ": no page starts where the one before ends");
        // Comes before any header field is read by its offset; the two later size checks do the
        // same for the segment table and the body.
        if (bytes.size() - at < OGG_PAGE_HEADER) fail(where + " is cut short");
        if (bytes[at + 4] != 0) fail(where + ": Ogg version " + std::to_string(bytes[at + 4]) + " (only 0 is read)");
        const size_t segments = bytes[at + SEGMENTS_AT];
        if (bytes.size() - at - OGG_PAGE_HEADER < segments) fail(where + " is cut short");
        if (segments == 0) fail(where + " holds nothing");
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += bytes[at + OGG_PAGE_HEADER + i];
        const size_t header = OGG_PAGE_HEADER + segments;
        if (bytes.size() - at - header < body) fail(where + " is cut short");
        const size_t length = header + body;
        // Compared before the flags, serial and sequence number are read, so that a damaged one is
        // reported as damage and not as a wrong order.
        if (ReadLittleEndian32(bytes, at + OGG_CHECKSUM_AT) != OggPageChecksum(bytes.data() + at, length))
            fail(where + " is damaged (its checksum does not match)");
        const uint8_t flags = bytes[at + FLAGS_AT];
        if (page == 0 && !(flags & FLAG_FIRST)) fail(where + " is not marked as the start of a stream");
        if (page == 0) serial = ReadLittleEndian32(bytes, at + SERIAL_AT);
        if (page > 0 && ((flags & FLAG_FIRST) || ReadLittleEndian32(bytes, at + SERIAL_AT) != serial))
            fail(where + " starts another stream (only one is read)");
        // Pages are numbered from 0 in the file and from 1 in messages; the 64-bit sum keeps
        // 0xffffffff from being shown as page 0.
        if (const uint32_t sequence = ReadLittleEndian32(bytes, at + SEQUENCE_AT); sequence != page)
            fail(where + " is out of order (numbered as page " + std::to_string(uint64_t{sequence} + 1) + ")");
        if (((flags & FLAG_CONTINUED) != 0) != packetOpen)
            fail(where + (packetOpen ? " does not go on with the packet the page before left open"
                                     : " goes on with a packet that the page before ended"));
        // The last entry of the segment table; it exists because a page without segments was
        // refused above.
        packetOpen = bytes[at + header - 1] == 255;
        at += length;
        if (flags & FLAG_LAST) {
            if (at != bytes.size()) fail("bytes follow the stream's last page, " + where);
            return;
        }
    }
    fail("the stream's last page is missing: the file is cut short");
}

}  // namespace Engine
