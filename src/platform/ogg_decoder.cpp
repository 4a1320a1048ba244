/*
 * Decodes Ogg Vorbis through libvorbisfile, either a whole sound from a byte buffer or on demand
 * from an open file. Both paths first check that the bytes end on a complete Ogg page. They then
 * open libvorbisfile with read, seek and tell callbacks over the memory or the FILE. Streams whose
 * channel count or rate is out of range are refused. Planar decoder output is folded by
 * MapChannels and Interleave into mono or stereo interleaved floats. Every read compares the
 * current link's channels and rate with those seen at open, so a chained file that changes format
 * counts as damaged.
 */
#include "platform/ogg_decoder.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace {

// InfoUsable refuses sample rates outside this range.
constexpr int MIN_RATE = 1000;
constexpr int MAX_RATE = 200000;
constexpr size_t OGG_HEADER_SIZE = 27;
// The largest page possible: a 27-byte header, up to 255 lacing values, each adding up to 255 body
// bytes, so 27 + 255 + 65025 = 65307 bytes; the page search looks no further back than this.
constexpr size_t MAX_PAGE_SIZE = OGG_HEADER_SIZE + 255 + 255 * 255;

struct TMemorySource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// Hands back whole items only, as many as the remaining bytes allow: with 10 bytes left and size
// 4, 2 items (8 bytes) are copied and pos advances by 8. It relies on pos never exceeding size,
// which MemorySeek keeps.
size_t MemoryRead(void* ptr, size_t size, size_t count, void* source) {
    auto* src = static_cast<TMemorySource*>(source);
    if (size == 0) {
        return 0;
    }
    const size_t items = std::min(count, (src->size - src->pos) / size);
    if (items > 0) {
        std::memcpy(ptr, src->data + src->pos, items * size);
    }
    src->pos += items * size;
    return items;
}

// SEEK_SET keeps base at 0. A target before the start or past the end returns -1 and leaves pos
// unchanged.
int MemorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* src = static_cast<TMemorySource*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = ogg_int64_t(src->pos);
    } else if (whence == SEEK_END) {
        base = ogg_int64_t(src->size);
    }
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > ogg_int64_t(src->size)) {
        return -1;
    }
    src->pos = size_t(target);
    return 0;
}

long MemoryTell(void* source) {
    return long(static_cast<TMemorySource*>(source)->pos);
}

// The FILE callbacks use fseeko and ftello, which take off_t offsets rather than long.
size_t FileRead(void* ptr, size_t size, size_t count, void* source) {
    return std::fread(ptr, size, count, static_cast<FILE*>(source));
}

int FileSeek(void* source, ogg_int64_t offset, int whence) {
    return fseeko(static_cast<FILE*>(source), off_t(offset), whence);
}

long FileTell(void* source) {
    return long(ftello(static_cast<FILE*>(source)));
}

// Which decoded channels feed our left and right (-1: mono source).
struct TChannelMap {
    int left = 0;
    int right = -1;
};

// A mono source stays mono (right -1); every other layout keeps only two channels and drops the
// rest.
TChannelMap MapChannels(int channels) {
    if (channels == 1) {
        return {0, -1};
    }
    if (channels == 2 || channels == 4) {
        return {0, 1};
    }
    return {0, 2};  // Vorbis order for 3, 5-8 channels: front left, centre, front right, ...
}

// A null info also counts as unusable, so callers need not check it separately.
bool InfoUsable(const vorbis_info* info) {
    return info != nullptr && info->channels >= 1 && info->channels <= 255 &&
           info->rate >= MIN_RATE && info->rate <= MAX_RATE;
}

// Copies planar decoder output into interleaved one- or two-channel frames.
void Interleave(float** pcm, int frames, const TChannelMap& map, float* out) {
    // The mono path copies one plane; out must hold frames floats, or 2 * frames for stereo.
    if (map.right < 0) {
        std::memcpy(out, pcm[map.left], size_t(frames) * sizeof(float));
        return;
    }
    const float* l = pcm[map.left];
    const float* r = pcm[map.right];
    for (int i = 0; i < frames; ++i) {
        out[2 * i] = l[i];
        out[2 * i + 1] = r[i];
    }
}

}  // namespace

// Searches backwards for a page header ("OggS", version 0) whose header, lacing table and body end
// exactly at size. Example: a page at 100 with lacing values 255 and 10 ends at 100 + 27 + 2 + 265
// = 394, so the result is true only when size is 394.
bool EndsWithCompleteOggPage(const uint8_t* data, size_t size) {
    if (data == nullptr || size < OGG_HEADER_SIZE) {
        return false;
    }
    const size_t lowest = size > MAX_PAGE_SIZE ? size - MAX_PAGE_SIZE : 0;
    // The first start tried is size - 27; the post-decrement test makes lowest the last one tried
    // and keeps the unsigned counter from wrapping when lowest is 0.
    for (size_t start = size - OGG_HEADER_SIZE + 1; start-- > lowest;) {
        const uint8_t* p = data + start;
        if (p[0] != 'O' || p[1] != 'g' || p[2] != 'g' || p[3] != 'S' || p[4] != 0) {
            continue;
        }
        const size_t segments = p[26];
        // The lacing table must lie inside the data before it is summed.
        if (start + OGG_HEADER_SIZE + segments > size) {
            continue;
        }
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) {
            body += p[OGG_HEADER_SIZE + i];
        }
        if (start + OGG_HEADER_SIZE + segments + body == size) {
            return true;
        }
    }
    return false;
}

TOggResult DecodeOggMemory(const uint8_t* data, size_t size, TPcm& out, double maxSeconds) {
    out = TPcm{};
    if (!EndsWithCompleteOggPage(data, size)) {
        return OGG_DAMAGED;
    }
    TMemorySource source{data, size, 0};
    // No close callback: the buffer belongs to the caller.
    const ov_callbacks callbacks{MemoryRead, MemorySeek, nullptr, MemoryTell};
    OggVorbis_File file;
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) {
        return OGG_DAMAGED;
    }
    TOggResult result = OGG_OK;
    const vorbis_info* info = ov_info(&file, -1);
    if (!InfoUsable(info)) {
        result = OGG_DAMAGED;
    } else {
        const int sourceChannels = info->channels;
        const long sourceRate = info->rate;
        const TChannelMap map = MapChannels(sourceChannels);
        out.channels = map.right < 0 ? 1 : 2;
        out.rate = int(sourceRate);
        // Example: maxSeconds 2.5 at 44100 Hz gives 110250 frames; a negative maxSeconds gives 0,
        // so any audio ends as OGG_TOO_LONG.
        const int64_t maxFrames = int64_t(std::max(0.0, maxSeconds) * double(sourceRate));
        // Reserve from the stated length only when it is plausible for the input's size.
        const ogg_int64_t stated = ov_pcm_total(&file, -1);
        // The size bound caps the reservation: a 1000-byte file can reserve at most 256000 frames,
        // whatever its header states.
        if (stated > 0 && stated <= maxFrames && stated <= ogg_int64_t(size) * 256) {
            out.samples.reserve(size_t(stated) * size_t(out.channels));
        }
        int64_t frames = 0;
        for (;;) {
            float** pcm = nullptr;
            int link = 0;
            // Up to 4096 frames per call; link names the chained section they came from.
            const long got = ov_read_float(&file, &pcm, 4096, &link);
            if (got == 0) {
                break;
            }
            const vorbis_info* now = ov_info(&file, link);
            if (got < 0 || now == nullptr || now->channels != sourceChannels ||
                now->rate != sourceRate) {
                result = OGG_DAMAGED;
                break;
            }
            // Checked before appending, so samples never hold more than maxFrames frames.
            if (frames + got > maxFrames) {
                result = OGG_TOO_LONG;
                break;
            }
            const size_t at = out.samples.size();
            out.samples.resize(at + size_t(got) * size_t(out.channels));
            Interleave(pcm, int(got), map, out.samples.data() + at);
            frames += got;
        }
        // A stream that yields no frames at all counts as damaged.
        if (result == OGG_OK && frames == 0) {
            result = OGG_DAMAGED;
        }
    }
    // Runs on every path after a successful open; on failure out is emptied again so no partial
    // sound is returned.
    ov_clear(&file);
    if (result != OGG_OK) {
        out = TPcm{};
    }
    return result;
}

struct TOggStreamDecoder::TState {
    FILE* handle = nullptr;
    OggVorbis_File file{};
    bool opened = false;
    int sourceChannels = 0;
    long sourceRate = 0;
    TChannelMap map;
};

// Each early return after the decoder exists relies on its destructor to close the handle, and to
// call ov_clear once opened is set.
std::unique_ptr<TOggStreamDecoder> TOggStreamDecoder::Open(const std::string& path) {
    FILE* handle = std::fopen(path.c_str(), "rb");
    if (handle == nullptr) {
        return nullptr;
    }
    std::unique_ptr<TOggStreamDecoder> decoder(new TOggStreamDecoder());
    decoder->state = std::make_unique<TState>();
    decoder->state->handle = handle;

    // A cut file is refused up front: its last page is incomplete.
    if (fseeko(handle, 0, SEEK_END) != 0) {
        return nullptr;
    }
    const off_t size = ftello(handle);
    if (size <= 0) {
        return nullptr;
    }
    // Reads at most the last MAX_PAGE_SIZE + 1 bytes and seeks back to 0 before libvorbisfile sees
    // the file.
    const off_t tailSize = std::min<off_t>(size, off_t(MAX_PAGE_SIZE + 1));
    std::vector<uint8_t> tail(size_t(tailSize), 0);
    if (fseeko(handle, size - tailSize, SEEK_SET) != 0 ||
        std::fread(tail.data(), 1, tail.size(), handle) != tail.size() ||
        !EndsWithCompleteOggPage(tail.data(), tail.size()) || fseeko(handle, 0, SEEK_SET) != 0) {
        return nullptr;
    }

    const ov_callbacks callbacks{FileRead, FileSeek, nullptr, FileTell};
    // The close callback is null, so the destructor, not libvorbisfile, closes the handle.
    if (ov_open_callbacks(handle, &decoder->state->file, nullptr, 0, callbacks) != 0) {
        return nullptr;
    }
    decoder->state->opened = true;
    const vorbis_info* info = ov_info(&decoder->state->file, -1);
    if (!InfoUsable(info)) {
        return nullptr;
    }
    decoder->state->sourceChannels = info->channels;
    decoder->state->sourceRate = info->rate;
    decoder->state->map = MapChannels(info->channels);
    decoder->channels = decoder->state->map.right < 0 ? 1 : 2;
    decoder->rate = int(info->rate);
    const ogg_int64_t total = ov_pcm_total(&decoder->state->file, -1);
    // Zero or a negative result (length unknown or error) is reported as -1.
    decoder->totalFrames = total > 0 ? int64_t(total) : -1;
    return decoder;
}

TOggStreamDecoder::~TOggStreamDecoder() {
    if (state == nullptr) {
        return;
    }
    if (state->opened) {
        ov_clear(&state->file);
    }
    if (state->handle != nullptr) {
        std::fclose(state->handle);
    }
}

// May return fewer frames than asked; out must hold frames * Channels() floats. A later link with
// other channels or another rate gives -1.
int TOggStreamDecoder::Read(float* out, int frames) {
    if (frames <= 0) {
        return 0;
    }
    float** pcm = nullptr;
    int link = 0;
    const long got = ov_read_float(&state->file, &pcm, frames, &link);
    if (got == 0) {
        return 0;
    }
    const vorbis_info* now = ov_info(&state->file, link);
    if (got < 0 || now == nullptr || now->channels != state->sourceChannels ||
        now->rate != state->sourceRate) {
        return -1;
    }
    Interleave(pcm, int(got), state->map, out);
    return int(got);
}

// Seeks to the first PCM frame; false when the seek fails.
bool TOggStreamDecoder::Rewind() {
    return ov_pcm_seek(&state->file, 0) == 0;
}
