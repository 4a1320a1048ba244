/*
 * Builds small Ogg Vorbis files in memory from interleaved float samples using libvorbisenc, and
 * also provides a sine generator and a helper that writes bytes to disk. EncodeOgg first puts the
 * three header packets on pages of their own. It then feeds the samples in chunks of at most 1024
 * frames and turns finished packets into pages after each chunk. A final empty write ends the
 * stream, and a last flush emits any page that is still held back. Sine produces exactly the
 * interleaved layout that EncodeOgg reads.
 */
#include "audio/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace {

// A page is its header bytes followed by its body bytes; concatenating pages in order yields the
// file.
void Append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeOgg(const std::vector<float>& samples, int channels, int rate,
                               float quality) {
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    // If the encoder rejects this channel, rate and quality combination, the result is an empty
    // vector.
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing here puts the headers on pages of their own, so the audio begins on a fresh page as
    // Vorbis requires.
    while (ogg_stream_flush(&stream, &page) != 0) {
        Append(out, page);
    }

    // Any trailing partial frame is dropped; for example, 2205 samples in stereo give 1102 frames.
    const size_t frames = samples.size() / size_t(channels);
    size_t done = 0;
    bool finished = false;
    while (!finished) {
        // For example, 2205 frames go in as chunks of 1024, 1024 and 157, followed by a pass with
        // a count of 0.
        const size_t count = std::min<size_t>(1024, frames - done);
        if (count == 0) {
            // Writing 0 frames tells the encoder that input has ended, so it emits its last blocks
            // and marks end of stream.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (size_t i = 0; i < count; ++i) {
                for (int c = 0; c < channels; ++c) {
                    // The encoder buffer holds one array per channel, while the input is
                    // interleaved at (frame * channels + channel).
                    buffer[c][i] = samples[(done + i) * size_t(channels) + size_t(c)];
                }
            }
            vorbis_analysis_wrote(&dsp, int(count));
            done += count;
        }
        // Drains everything that is ready: blocks are analysed, passed through bitrate management
        // and packed into pages. pageout only returns full pages.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    Append(out, page);
                    if (ogg_page_eos(&page) != 0) {
                        finished = true;
                    }
                }
            }
        }
        if (count == 0) {
            // Emits the last partial page that pageout held back.
            while (ogg_stream_flush(&stream, &page) != 0) {
                Append(out, page);
            }
            finished = true;
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<float> Sine(double seconds, double hz, float amplitude, int channels, int rate) {
    // The frame count truncates: 0.2 seconds at 44100 Hz gives 8820 frames.
    const size_t frames = size_t(seconds * rate);
    std::vector<float> samples(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        const float value = amplitude * float(std::sin(2.0 * M_PI * hz * double(i) / rate));
        for (int c = 0; c < channels; ++c) {
            samples[i * size_t(channels) + size_t(c)] = value;
        }
    }
    return samples;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The result is false if either the open or the write failed.
    return bool(file);
}
