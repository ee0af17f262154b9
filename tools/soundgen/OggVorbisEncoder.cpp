/*
 * Turns a clip's 16-bit samples into a complete Ogg Vorbis file in memory. EncodeOggVorbis drives
 * one Encoder through a fixed order: headers first, then the samples in chunks, then an empty
 * write that ends the stream. Inside, samples become analysis blocks, blocks become packets and
 * packets become pages, and each finished page is appended to one byte vector, which is handed to
 * the caller at the end.
 */
#include "tools/soundgen/OggVorbisEncoder.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace SoundGen {
namespace {

// One stream per file: its serial number only has to be the same every time.
constexpr int STREAM_SERIAL = 1;
// Frames handed to the analysis at a time.
constexpr size_t CHUNK_FRAMES = 1024;

// libvorbis's and libogg's states, set up in order and cleared in reverse.
class Encoder {
public:
    Encoder(const Engine::AudioClip& clip, float quality) {
        vorbis_info_init(&info);
        // A throwing constructor never runs its destructor, so the info is cleared by hand before
        // the throw. Nothing else has been set up at that point.
        if (vorbis_encode_init_vbr(&info, clip.Channels(), clip.SampleRate(), quality) != 0) {
            vorbis_info_clear(&info);
            throw std::runtime_error(clip.Name() + ": libvorbis cannot encode " + std::to_string(clip.Channels()) +
                                     " channels at " + std::to_string(clip.SampleRate()) + " Hz, quality " +
                                     std::to_string(quality));
        }
        vorbis_comment_init(&comment);
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, STREAM_SERIAL);
    }
    ~Encoder() {
        // The block refers to the dsp state and the dsp state to the info, so each is cleared
        // before what it leans on.
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // The three header packets, alone on their pages as the format asks.
    void WriteHeaders() {
        ogg_packet id, comments, codebooks;
        vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &codebooks);
        ogg_stream_packetin(&stream, &id);
        ogg_stream_packetin(&stream, &comments);
        ogg_stream_packetin(&stream, &codebooks);
        ogg_page page;
        while (ogg_stream_flush(&stream, &page)) Append(page);
    }

    // Interleaved 16-bit frames; none at all ends the stream.
    void WriteFrames(const int16_t* samples, size_t frames, int channels) {
        // Libvorbis wants one float array per channel, so interleaved stereo L0 R0 L1 R1 is split
        // into L0 L1 and R0 R1. Dividing by 32768 maps -32768 to -1.0 and keeps 32767 just below
        // 1.0.
        if (frames > 0) {
            float** planes = vorbis_analysis_buffer(&dsp, static_cast<int>(frames));
            const int16_t* frame = samples;
            for (size_t i = 0; i < frames; ++i)
                for (int c = 0; c < channels; ++c) planes[c][i] = static_cast<float>(*frame++) / 32768.0f;
        }
        // Telling the analysis that 0 frames were written is how libvorbis learns that the input
        // has ended.
        vorbis_analysis_wrote(&dsp, static_cast<int>(frames));
        ogg_packet packet;
        ogg_page page;
        // Blocks overlap and vary in size, so one chunk may complete none or several; what is left
        // over waits in the dsp state for the next call.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // With no packet passed, the result goes through the bitrate calls below, which hand
            // the packets out.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) Append(page);
            }
        }
        // Pages normally go out once they are full enough; at the end, flushing forces out
        // whatever still waits.
        if (frames == 0)
            while (ogg_stream_flush(&stream, &page)) Append(page);
    }

    std::vector<uint8_t> bytes;

private:
    void Append(const ogg_page& page) {
        bytes.insert(bytes.end(), page.header, page.header + page.header_len);
        bytes.insert(bytes.end(), page.body, page.body + page.body_len);
    }

    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
};

}  // namespace

std::vector<uint8_t> EncodeOggVorbis(const Engine::AudioClip& clip, float quality) {
    Encoder encoder(clip, quality);
    encoder.WriteHeaders();
    const size_t frames = clip.FrameCount();
    const auto channels = static_cast<size_t>(clip.Channels());
    // The offset counts frames, so it is multiplied by the channels to index samples. A clip of
    // 2500 frames goes in as 1024, 1024 and 452; an empty clip skips the loop and still gets its
    // headers and ending.
    for (size_t at = 0; at < frames; at += CHUNK_FRAMES)
        encoder.WriteFrames(clip.Samples().data() + at * channels, std::min(CHUNK_FRAMES, frames - at), clip.Channels());
    encoder.WriteFrames(nullptr, 0, clip.Channels());
    // A member of a local is not moved by a plain return, so the move is spelled out to avoid
    // copying the whole file.
    return std::move(encoder.bytes);
}

}  // namespace SoundGen
