/*
 * Encodes one channel of samples with libvorbis and wraps the packets in Ogg pages on their way to
 * disk. Samples go in by chunks; after each chunk the encoder is drained of finished blocks, whose
 * packets enter the Ogg stream and leave it as full pages. The three header packets must come
 * first and the end-of-stream mark last. Encoder owns the library state, so a throw at any step
 * still releases it.
 */
#include "tools/synth/OggVorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace hl::synth {
namespace {

// The encoder's state, released however the write ends.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // True once dsp, block and stream are set up; before that the destructor must leave them
    // alone, as when the settings are refused.
    bool analysing = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (analysing) {
            // Released in the reverse order of setup: the block is built on dsp, and dsp on info.
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

void WritePage(std::ofstream& out, const ogg_page& page) {
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
}

}  // namespace

void WriteOggVorbis(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate, double quality) {
    Encoder enc;
    if (vorbis_encode_init_vbr(&enc.info, 1, sampleRate, static_cast<float>(quality)) != 0)
        throw std::runtime_error(file.string() + ": the Vorbis encoder refuses " + std::to_string(sampleRate) +
                                 " Hz at quality " + std::to_string(quality));
    vorbis_comment_add_tag(&enc.comment, "ENCODER", "hearthline synth");
    vorbis_analysis_init(&enc.dsp, &enc.info);
    vorbis_block_init(&enc.dsp, &enc.block);
    ogg_stream_init(&enc.stream, 0x48524c4e);  // any serial number will do for a file of one stream
    enc.analysing = true;

    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // The partial file sits beside the target, so the rename stays within one folder and replaces
    // an older clip in one step.
    std::filesystem::path partial = file;
    partial += ".partial";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(partial.string() + ": cannot write");

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&enc.stream, &header);
    ogg_stream_packetin(&enc.stream, &headerComment);
    ogg_stream_packetin(&enc.stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&enc.stream, &page) != 0) WritePage(out, page);

    // Pageout hands over a page only when enough data has gathered, so the last packets may wait
    // in the stream until the final flush.
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&enc.dsp, &enc.block) == 1) {
            vorbis_analysis(&enc.block, nullptr);
            vorbis_bitrate_addblock(&enc.block);
            while (vorbis_bitrate_flushpacket(&enc.dsp, &packet) == 1) {
                ogg_stream_packetin(&enc.stream, &packet);
                while (ogg_stream_pageout(&enc.stream, &page) != 0) WritePage(out, page);
            }
        }
    };

    constexpr std::size_t kChunk = 4096;
    // 10000 samples go in as 4096, 4096 and 1808.
    for (std::size_t at = 0; at < samples.size(); at += kChunk) {
        std::size_t n = std::min(kChunk, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&enc.dsp, static_cast<int>(n));
        std::memcpy(buffer[0], samples.data() + at, n * sizeof(float));
        vorbis_analysis_wrote(&enc.dsp, static_cast<int>(n));
        drain();
    }
    vorbis_analysis_wrote(&enc.dsp, 0);  // the end of the stream
    drain();
    while (ogg_stream_flush(&enc.stream, &page) != 0) WritePage(out, page);

    // Closing pushes out buffered bytes, so the check after it catches a late failure as well as
    // any earlier one.
    out.close();
    if (!out) throw std::runtime_error(partial.string() + ": the write failed");
    std::filesystem::rename(partial, file, ec);
    if (ec) throw std::runtime_error(file.string() + ": cannot put the clip in place: " + ec.message());
}

}  // namespace hl::synth
