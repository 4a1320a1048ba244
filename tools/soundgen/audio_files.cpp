/*
 * Moves audio between WAV files, the float TWave the rest of soundgen works on, and Ogg Vorbis.
 * ReadWav walks the RIFF chunks, takes the sample format from "fmt " and decodes the first "data"
 * chunk into left and right float vectors. WriteOgg feeds a TWave through libvorbis's VBR encoder
 * into an Ogg stream written to a ".part" file, which is renamed only once it is complete. ReadOgg
 * decodes a Vorbis file back into a TWave so the encoded result can be measured. Both readers
 * report the file's own sample rate through their int& argument, while WriteOgg always encodes at
 * SAMPLE_RATE; every failure throws std::runtime_error.
 */
#include "audio_files.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace soundgen {

namespace {

// Little-endian 32-bit read. The top byte is widened to uint32_t before the 24-bit shift so the
// result is not formed in a signed int; the bytes 44 AC 00 00 give 44100.
std::uint32_t U32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Little-endian 16-bit read.
std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

TWave ReadWav(const std::string& path, int& rate) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file into memory. A file that cannot be opened yields an empty vector, which
    // the size check below reports as "not a WAV file".
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        throw std::runtime_error("not a WAV file: " + path);
    }
    int channels = 0;
    int bits = 0;
    int format = 0;
    // Chunks begin after the 12-byte RIFF header: "RIFF", a size, then "WAVE".
    std::size_t pos = 12;
    // Each chunk has an 8-byte header (a 4-byte id and a 4-byte size); the walk stops once fewer
    // than 8 bytes remain.
    while (pos + 8 <= bytes.size()) {
        std::uint32_t size = U32(&bytes[pos + 4]);
        const unsigned char* body = &bytes[pos + 8];
        // Renderers that write to a pipe leave the data size at its maximum.
        std::size_t available = bytes.size() - pos - 8;
        // Clamping to the bytes actually present lets a size left at its maximum read up to the
        // end of the file.
        std::size_t length = std::min<std::size_t>(size, available);
        // A fmt chunk needs at least 16 bytes: format tag, channels, rate, byte rate, block align
        // and bits per sample.
        if (std::memcmp(&bytes[pos], "fmt ", 4) == 0 && length >= 16) {
            format = U16(body);
            channels = U16(body + 2);
            rate = static_cast<int>(U32(body + 4));
            bits = U16(body + 14);
            // For the extensible format tag, the real format code is held in the first two bytes
            // of the sub-format field at offset 24.
            if (format == 0xFFFE && length >= 26) {
                format = U16(body + 24);
            }
        } else if (std::memcmp(&bytes[pos], "data", 4) == 0) {
            // The format is checked only when data is reached, so "fmt " must come first; a data
            // chunk that comes first finds channels still 0 and throws.
            if (channels < 1 || channels > 2 ||
                !((format == 1 && bits == 16) || (format == 3 && bits == 32))) {
                throw std::runtime_error("unsupported WAV format: " + path);
            }
            TWave wave;
            // Bytes per frame, for example 2 channels × 2 bytes = 4. The division below drops a
            // trailing partial frame.
            std::size_t frameBytes = static_cast<std::size_t>(channels) * (bits / 8);
            std::size_t frames = length / frameBytes;
            wave.left.resize(frames);
            if (channels == 2) {
                wave.right.resize(frames);
            }
            for (std::size_t i = 0; i < frames; ++i) {
                for (int c = 0; c < channels; ++c) {
                    const unsigned char* p =
                        body + i * frameBytes + static_cast<std::size_t>(c) * (bits / 8);
                    float v;
                    if (format == 1) {
                        // The signed 16-bit value divided by 32768 lands in [-1, 1).
                        v = static_cast<float>(static_cast<std::int16_t>(U16(p))) / 32768.0f;
                    } else {
                        std::uint32_t raw = U32(p);
                        // memcpy reinterprets the little-endian bits as an IEEE float without
                        // breaking aliasing rules.
                        std::memcpy(&v, &raw, 4);
                    }
                    (c == 0 ? wave.left : wave.right)[i] = v;
                }
            }
            return wave;
        }
        // Chunks are padded to an even length, so a 13-byte chunk advances pos by 8 + 13 + 1 = 22.
        pos += 8 + length + (length & 1);
    }
    // Reached when the walk ends without finding a data chunk.
    throw std::runtime_error("WAV file has no data: " + path);
}

void WriteOgg(const std::string& path, const TWave& wave, float quality) {
    const int channels = wave.IsStereo() ? 2 : 1;
    vorbis_info info;
    vorbis_info_init(&info);
    // Encodes at SAMPLE_RATE whatever rate the wave was read at; quality is libvorbis's VBR
    // quality value.
    if (vorbis_encode_init_vbr(&info, channels, SAMPLE_RATE, quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("vorbis encoder refused its settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "soundgen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number keeps the output byte-identical from run to run.
    ogg_stream_init(&stream, 0x42696C67);

    const std::string temp = path + ".part";
    // unique_ptr with fclose closes the file on every exit, including the throws below.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(temp.c_str(), "wb"), std::fclose);
    if (!file) {
        throw std::runtime_error("cannot write " + temp);
    }
    ogg_page page;
    // Writes the page most recently filled by a flush or pageout call; its header and body are
    // separate buffers.
    auto writePage = [&] {
        std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), file.get());
        std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), file.get());
    };
    {
        ogg_packet header, headerComment, headerCode;
        // Flushing, rather than paging out, puts the three header packets on pages of their own
        // before any audio packet, as Ogg Vorbis requires.
        vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &headerComment);
        ogg_stream_packetin(&stream, &headerCode);
        while (ogg_stream_flush(&stream, &page) != 0) {
            writePage();
        }
    }
    // Audio is handed to the encoder in blocks of at most 4096 frames.
    const std::size_t chunk = 4096;
    std::size_t done = 0;
    bool eos = false;
    while (!eos) {
        std::size_t n = std::min(chunk, wave.Frames() - done);
        // Once every frame has been fed, writing 0 frames tells the encoder the input has ended,
        // so it emits its last packets and marks the final page end-of-stream.
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i) {
                buffer[0][i] = wave.left[done + i];
                if (channels == 2) {
                    buffer[1][i] = wave.right[done + i];
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        // Drains every block the encoder has ready: analysis, then bitrate management, then
        // packets into the Ogg stream and complete pages out to the file.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    writePage();
                    // The end-of-stream page ends the outer loop.
                    if (ogg_page_eos(&page) != 0) {
                        eos = true;
                    }
                }
            }
        }
        // Covers the case where the end of input produced no end-of-stream page; flushing writes
        // out whatever the stream still holds.
        if (n == 0 && !eos) {
            // Nothing was left in the encoder; close the stream ourselves.
            while (ogg_stream_flush(&stream, &page) != 0) {
                writePage();
            }
            eos = true;
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // The stream is flushed and its error flag checked before closing, so a write failure is
    // reported. In that case the target file is never touched.
    bool ok = std::fflush(file.get()) == 0 && std::ferror(file.get()) == 0;
    file.reset();
    if (!ok) {
        throw std::runtime_error("cannot write " + temp);
    }
    // The target is replaced only after the whole file has been written.
    std::filesystem::rename(temp, path);
}

TWave ReadOgg(const std::string& path, int& rate) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) {
        throw std::runtime_error("cannot decode " + path);
    }
    // -1 asks for the info of the current logical bitstream.
    vorbis_info* info = ov_info(&vf, -1);
    rate = static_cast<int>(info->rate);
    const int channels = info->channels;
    TWave wave;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // Returns frames per channel (up to 4096), 0 at end of file, or a negative value on a
        // decode error; pcm points at per-channel float arrays owned by the decoder.
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            ov_clear(&vf);
            throw std::runtime_error("damaged stream in " + path);
        }
        for (long i = 0; i < n; ++i) {
            wave.left.push_back(pcm[0][i]);
            // Only the first two channels are kept.
            if (channels > 1) {
                wave.right.push_back(pcm[1][i]);
            }
        }
    }
    ov_clear(&vf);
    return wave;
}

}  // namespace soundgen
