#pragma once
// OggPages: the page structure of an Ogg file, checked before its packets are decoded. The file
// must be one stream of whole pages, in order, each with its checksum right, the first marked
// as the stream's start and the last as its end, each page marked as continuing a packet just
// when the one before left it open, so that a damaged or cut file is named as such instead of
// being played as noise, and the decoder sees the packets that the format lays out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

// A page's header: "OggS", version, flags, granule position, serial number, sequence number,
// checksum, segment count; the segment table (one length a segment) follows it.
constexpr size_t OGG_PAGE_HEADER = 27;
constexpr size_t OGG_CHECKSUM_AT = 22;

// Throws a DataError naming `displayName` and the first page that is wrong.
void CheckOggPages(const std::vector<uint8_t>& bytes, const std::string& displayName);

// The first `count` packets (fewer if the stream has fewer) of a file that CheckOggPages passed.
std::vector<std::vector<uint8_t>> FirstOggPackets(const std::vector<uint8_t>& bytes, size_t count);

// A 32-bit number as Ogg and Vorbis store them, least significant byte first.
uint32_t ReadLittleEndian32(const std::vector<uint8_t>& bytes, size_t at);

// The checksum of a page (header, segment table and body), taken with its checksum field as zero.
uint32_t OggPageChecksum(const uint8_t* page, size_t length);

}  // namespace Engine
