/*
 * Checks the three header packets of a Vorbis stream before the decoder is given it, and returns
 * the channels and sample rate. The packets are taken in order, since the setup header's layout
 * depends on the channel count found in the first. The setup header has no offsets: the width of
 * many fields depends on values read earlier, so even the parts that are not judged must be
 * stepped over bit for bit. Any problem throws through Fail, so code after a check can rely on it.
 */
#include "engine/audio/VorbisHeaders.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/DataError.h"
#include "engine/audio/OggPages.h"

namespace Engine {
namespace {

constexpr uint8_t IDENTIFICATION = 1;
constexpr uint8_t COMMENTS = 3;
constexpr uint8_t SETUP = 5;
// A packet's type byte and "vorbis".
constexpr size_t PACKET_TAG = 7;
// The highest rate of common audio hardware; anything above is a damaged header.
constexpr uint32_t MAX_SAMPLE_RATE = 384000;
// The game's clips carry only the encoder's name; this much keeps what stb_vorbis allocates for
// the comments well inside its memory.
constexpr size_t MAX_COMMENTS = 65536;
// stb_vorbis's mappings hold this many submaps.
constexpr uint32_t MAX_SUBMAPS = 15;

[[noreturn]] void Fail(const std::string& file, const std::string& problem) { throw DataError(file, "", problem); }

bool IsHeader(const std::vector<uint8_t>& packet, uint8_t type) {
    static constexpr uint8_t TAG[] = {'v', 'o', 'r', 'b', 'i', 's'};
    return packet.size() >= PACKET_TAG && packet[0] == type && std::equal(TAG, TAG + 6, packet.begin() + 1);
}

// The bits needed to write x.
unsigned Ilog(uint32_t x) {
    // Gives 0 for 0, 1 for 1 and 4 for 8: an exact power of two takes one bit more than the number
    // below it.
    unsigned bits = 0;
    for (; x; x >>= 1) ++bits;
    return bits;
}

// The setup header's bits, least significant first; reading past its end is a cut header.
class BitReader {
public:
    BitReader(const std::vector<uint8_t>& packet, const std::string& file)
        : packet(packet), file(file), at(8 * PACKET_TAG) {}

    uint32_t Read(unsigned count) {
        // Skip checks the length and moves `at` first, so the loop looks back from the new place.
        // From a byte 10110100, Read(3) gives 100 (4) and then Read(5) gives 10110 (22). At most
        // 32 bits fit the result; 0 bits give 0.
        Skip(count);
        uint32_t value = 0;
        for (unsigned i = 0; i < count; ++i) {
            const uint64_t bit = at - count + i;
            value |= static_cast<uint32_t>((packet[bit >> 3] >> (bit & 7)) & 1u) << i;
        }
        return value;
    }
    void Skip(uint64_t count) {
        // Compared with what is left rather than added to `at`, so that a huge count cannot wrap
        // past the check.
        if (count > 8 * static_cast<uint64_t>(packet.size()) - at) Fail(file, "the setup header is cut short");
        at += count;
    }

private:
    const std::vector<uint8_t>& packet;
    const std::string& file;
    uint64_t at;
};

VorbisFormat CheckIdentification(const std::vector<uint8_t>& p, const std::string& file) {
    if (!IsHeader(p, IDENTIFICATION)) Fail(file, "not a Vorbis stream");
    // Covers every fixed offset read below, up to byte 29.
    if (p.size() < 30) Fail(file, "the identification header is cut short");
    if (const uint32_t version = ReadLittleEndian32(p, 7); version != 0)
        Fail(file, "Vorbis version " + std::to_string(version) + " (only 0 is read)");
    const int channels = p[11];
    if (channels != 1 && channels != 2) Fail(file, std::to_string(channels) + " channels (only mono or stereo)");
    const uint32_t rate = ReadLittleEndian32(p, 12);
    if (rate == 0 || rate > MAX_SAMPLE_RATE)
        Fail(file, "sample rate " + std::to_string(rate) + " Hz (only 1 to " + std::to_string(MAX_SAMPLE_RATE) + ")");
    // Block sizes are stored as powers of two, the short one in the low half: 0xb8 means 2^8 = 256
    // and 2^11 = 2048. The accepted range is 64 to 8192, and bit 0 of the next byte must be set to
    // close the header.
    const unsigned shortBlock = p[28] & 15u, longBlock = p[28] >> 4;
    if (shortBlock < 6 || longBlock > 13 || shortBlock > longBlock || !(p[29] & 1))
        Fail(file, "the identification header is damaged");
    return {channels, static_cast<int>(rate)};
}

void CheckComments(const std::vector<uint8_t>& p, const std::string& file) {
    if (!IsHeader(p, COMMENTS)) Fail(file, "the comment header is missing");
    if (p.size() > MAX_COMMENTS)
        Fail(file, "comments of " + std::to_string(p.size()) + " bytes (at most " + std::to_string(MAX_COMMENTS) + ")");
    size_t at = PACKET_TAG;
    // A length, then that many bytes, all within the packet.
    auto text = [&]() {
        // The first test keeps the `- 4` in the second from wrapping.
        if (p.size() - at < 4 || ReadLittleEndian32(p, at) > p.size() - at - 4)
            Fail(file, "the comment header is damaged (a length runs past it)");
        at += 4 + ReadLittleEndian32(p, at);
    };
    // The encoder's name comes first, then the number of comments, then the comments themselves.
    text();
    if (p.size() - at < 4) Fail(file, "the comment header is cut short");
    const uint32_t count = ReadLittleEndian32(p, at);
    at += 4;
    // Each comment takes at least its 4-byte length, so 40 bytes left can hold no more than 10.
    if (count > (p.size() - at) / 4) Fail(file, "the comment header is damaged (more comments than it holds)");
    for (uint32_t i = 0; i < count; ++i) text();
    if (at == p.size() || !(p[at] & 1)) Fail(file, "the comment header is damaged (no framing bit)");
}

// The largest r with r^dimensions <= entries, and whether (r + 2)^dimensions stays below 2^31:
// stb_vorbis finds r in floats, which may land one above, and raises r + 1 to the power in ints.
bool LookupRootFits(uint32_t entries, uint32_t dimensions, uint32_t* root) {
    constexpr uint64_t LIMIT = uint64_t{1} << 31;
    auto power = [&](uint64_t base) {
        uint64_t value = 1;
        // Stops at the limit, so many dimensions cannot overflow: the value is below 2^31 before
        // each step and the base is little more than 2^24, which keeps the product within 64 bits.
        for (uint32_t i = 0; i < dimensions && value < LIMIT; ++i) value *= base;
        return value;
    };
    // The floating-point root may fall to either side of a whole one, so the loops below settle it
    // in integers: for 81 entries in 4 dimensions a result of 2 is raised to 3, as 3^4 = 81.
    auto r = static_cast<uint32_t>(std::pow(static_cast<double>(entries), 1.0 / dimensions));
    while (r > 0 && power(r) > entries) --r;
    while (power(uint64_t{r} + 1) <= entries) ++r;
    *root = r;
    // With 1000 entries in 20 dimensions the root is 1, but 3^20 is over 2^31, so the book is
    // refused.
    return power(uint64_t{r} + 2) < LIMIT;
}

void CheckCodebook(BitReader& bits, uint32_t index, const std::string& file) {
    const std::string which = "codebook " + std::to_string(index + 1);
    if (bits.Read(24) != 0x564342) Fail(file, which + " is damaged (no codebook starts there)");
    const uint32_t dimensions = bits.Read(16);
    const uint32_t entries = bits.Read(24);
    if (entries == 0 || dimensions == 0) Fail(file, which + " is empty");
    if (bits.Read(1)) {
        // Ordered: runs of entries of one length, each length one more than the last.
        uint32_t entry = 0;
        for (uint32_t length = bits.Read(5) + 1; entry < entries; ++length) {
            // Also bounds the loop, since a run may be empty and leave `entry` where it was.
            if (length >= 32) Fail(file, which + " is damaged (a code longer than 31 bits)");
            // The width shrinks with the entries left: 8 left take 4 bits, which can spell up to
            // 15, so the sum is checked before the next subtraction could wrap.
            entry += bits.Read(Ilog(entries - entry));
            if (entry > entries) Fail(file, which + " is damaged (more lengths than entries)");
        }
    } else {
        const bool sparse = bits.Read(1);
        // A sparse book has a flag for each entry and a length only for those in use. Every entry
        // takes at least one bit, so a false count soon runs into the packet's end.
        for (uint32_t i = 0; i < entries; ++i)
            if (!sparse || bits.Read(1)) bits.Skip(5);
    }
    const uint32_t lookup = bits.Read(4);
    if (lookup > 2) Fail(file, which + " is damaged (lookup type " + std::to_string(lookup) + ")");
    if (lookup == 0) return;
    bits.Skip(64);  // the least value and the step
    const uint32_t valueBits = bits.Read(4) + 1;
    bits.Skip(1);
    uint64_t values = uint64_t{entries} * dimensions;
    // Type 2 stores a value for each dimension of each entry, type 1 only the root's worth shared
    // by all: 81 entries in 4 dimensions take 324 values or 3.
    if (lookup == 1) {
        uint32_t root = 0;
        if (!LookupRootFits(entries, dimensions, &root)) Fail(file, which + " has a lookup table too large to read");
        values = root;
    }
    // At most 2^40 values of at most 16 bits: the product cannot wrap.
    bits.Skip(values * valueBits);
}

void CheckSetup(const std::vector<uint8_t>& p, int channels, const std::string& file) {
    if (!IsHeader(p, SETUP)) Fail(file, "the setup header is missing");
    BitReader bits(p, file);
    // Counts that cannot be zero are stored one less, here and below: 0 to 255 means 1 to 256
    // codebooks.
    const uint32_t codebooks = bits.Read(8) + 1;
    for (uint32_t i = 0; i < codebooks; ++i) CheckCodebook(bits, i, file);
    for (uint32_t i = bits.Read(6) + 1; i > 0; --i)
        if (bits.Read(16) != 0) Fail(file, "the setup header is damaged (a time transform)");
    for (uint32_t floors = bits.Read(6) + 1; floors > 0; --floors) {
        const uint32_t type = bits.Read(16);
        if (type == 0) Fail(file, "it uses a part of Vorbis that is not read (floor type 0)");
        if (type != 1) Fail(file, "the setup header is damaged (floor type " + std::to_string(type) + ")");
        std::vector<uint32_t> partitionClass(bits.Read(5));
        uint32_t classes = 0;
        // The number of classes is the highest class named plus one, so every partition's class is
        // a valid index into `classDimensions`. With no partitions there are none.
        for (uint32_t& c : partitionClass) classes = std::max(classes, (c = bits.Read(4)) + 1);
        std::vector<uint32_t> classDimensions(classes);
        for (uint32_t& d : classDimensions) {
            d = bits.Read(3) + 1;
            const uint32_t subclasses = bits.Read(2);
            if (subclasses) bits.Skip(8);
            // The field is a power of two: 2 means four book numbers of 8 bits, after the extra
            // one skipped above; 0 means a single one and no extra.
            bits.Skip(8 * (uint64_t{1} << subclasses));
        }
        bits.Skip(2);
        const uint32_t rangeBits = bits.Read(4);
        // One position for each dimension of each partition's class: 3 dimensions at 7 bits take
        // 21 bits. This is why the classes and their dimensions were kept.
        for (uint32_t c : partitionClass) bits.Skip(uint64_t{classDimensions[c]} * rangeBits);
    }
    for (uint32_t residues = bits.Read(6) + 1; residues > 0; --residues) {
        if (const uint32_t type = bits.Read(16); type > 2)
            Fail(file, "the setup header is damaged (residue type " + std::to_string(type) + ")");
        bits.Skip(24 + 24 + 24);
        const uint32_t classifications = bits.Read(6) + 1;
        bits.Skip(8);
        // All the cascades are stored before the first book number, so they have to be held until
        // the second loop.
        std::vector<uint32_t> cascade(classifications);
        for (uint32_t& c : cascade) {
            c = bits.Read(3);
            if (bits.Read(1)) c |= bits.Read(5) << 3;
        }
        for (uint32_t c : cascade)
            for (; c; c &= c - 1) bits.Skip(8);
    }
    // The width of a channel number: 0 bits for mono, 1 for stereo.
    const unsigned channelBits = Ilog(static_cast<uint32_t>(channels - 1));
    for (uint32_t mappings = bits.Read(6) + 1; mappings > 0; --mappings) {
        if (bits.Read(16) != 0) Fail(file, "the setup header is damaged (a mapping type)");
        const uint32_t submaps = bits.Read(1) ? bits.Read(4) + 1 : 1;
        // The 4-bit field can give 16, one more than the decoder holds.
        if (submaps > MAX_SUBMAPS)
            Fail(file, "a mapping of " + std::to_string(submaps) + " submaps (at most " + std::to_string(MAX_SUBMAPS) + ")");
        // Each coupling step names two channels, so in stereo it takes 2 bits and in mono none.
        if (bits.Read(1)) bits.Skip(uint64_t{bits.Read(8) + 1} * 2 * channelBits);
        bits.Skip(2);
        // Channels are assigned to submaps, 4 bits each, only when there is a choice.
        if (submaps > 1) bits.Skip(4 * static_cast<uint64_t>(channels));
        bits.Skip(24 * uint64_t{submaps});
    }
}

}  // namespace

VorbisFormat CheckVorbisHeaders(const std::vector<std::vector<uint8_t>>& packets, const std::string& displayName) {
    if (packets.empty()) Fail(displayName, "not a Vorbis stream");
    // Checked before the packet count, so that a short stream of another kind is named as not
    // Vorbis rather than as cut short.
    const VorbisFormat format = CheckIdentification(packets[0], displayName);
    if (packets.size() < 3) Fail(displayName, "the Vorbis headers are cut short");
    CheckComments(packets[1], displayName);
    CheckSetup(packets[2], format.channels, displayName);
    return format;
}

}  // namespace Engine
