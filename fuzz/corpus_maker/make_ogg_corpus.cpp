// Writes the damaged Ogg samples of the decoder's fuzz corpus: a tiny tone encoded here,
// then cut, flipped, re-checksummed and mislabelled in the ways real files break. Names
// starting with good_ or decodable_ are samples the decoder may accept.
// Run through scripts/make-ogg-corpus.sh.
#include <ogg/ogg.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio/ogg_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct TPage {
    size_t start, headerLength, bodyLength;
};

std::vector<TPage> Pages(const Bytes& bytes) {
    std::vector<TPage> pages;
    size_t at = 0;
    while (at + 27 <= bytes.size()) {
        const size_t segments = bytes[at + 26];
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) {
            body += bytes[at + 27 + i];
        }
        pages.push_back({at, 27 + segments, body});
        at += 27 + segments + body;
    }
    return pages;
}

// Recomputes a page's checksum so libogg accepts it and the damage reaches the decoder.
void Reseal(Bytes& bytes, const TPage& page) {
    ogg_page p;
    p.header = bytes.data() + page.start;
    p.header_len = long(page.headerLength);
    p.body = bytes.data() + page.start + page.headerLength;
    p.body_len = long(page.bodyLength);
    ogg_page_checksum_set(&p);
}

void Save(const std::string& dir, const std::string& name, const Bytes& bytes) {
    if (!WriteBytes(dir + "/" + name, bytes)) {
        std::fprintf(stderr, "cannot write %s\n", name.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_ogg_corpus DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const Bytes mono = EncodeOgg(Sine(0.1, 440, 0.5f, 1, 8000), 1, 8000, 0.0f);
    const Bytes stereo = EncodeOgg(Sine(0.05, 330, 0.5f, 2, 11025), 2, 11025, 0.0f);
    const std::vector<TPage> pages = Pages(mono);

    Save(dir, "good_mono.ogg", mono);
    Save(dir, "good_stereo.ogg", stereo);
    Bytes chained = mono;
    chained.insert(chained.end(), stereo.begin(), stereo.end());
    Save(dir, "chained_different_formats.ogg", chained);

    Save(dir, "cut_in_first_page.ogg", Bytes(mono.begin(), mono.begin() + 40));
    Save(dir, "cut_at_half.ogg", Bytes(mono.begin(), mono.begin() + long(mono.size() / 2)));
    Save(dir, "cut_last_byte.ogg", Bytes(mono.begin(), mono.end() - 1));
    if (pages.size() >= 2) {
        const TPage& headers = pages[1];
        Save(dir, "headers_only.ogg",
             Bytes(mono.begin(),
                   mono.begin() + long(headers.start + headers.headerLength + headers.bodyLength)));
    }

    Bytes flipped = mono;
    for (size_t i = flipped.size() / 2; i < flipped.size() / 2 + 32; ++i) {
        flipped[i] ^= 0xa5;
    }
    Save(dir, "flipped_bad_checksum.ogg", flipped);

    // Damage inside each page with a valid checksum: codebooks, then audio.
    for (size_t index = 1; index < pages.size(); ++index) {
        Bytes damaged = mono;
        const TPage& page = pages[index];
        const size_t body = page.start + page.headerLength;
        for (size_t i = page.bodyLength / 3; i < page.bodyLength / 3 + 24 && i < page.bodyLength;
             ++i) {
            damaged[body + i] ^= uint8_t(0x3c + i);
        }
        Reseal(damaged, page);
        // Damaged audio packets still decode (to noise): nothing in them can be checked.
        const bool audio = index + 1 == pages.size();
        Save(dir,
             std::string(audio ? "decodable_" : "") + "resealed_damage_page" +
                 std::to_string(index) + ".ogg",
             damaged);
    }

    // The identification header with impossible formats: 0 channels, rate 0, huge rate.
    const size_t id = pages[0].start + pages[0].headerLength;  // "\x01vorbis", version, ...
    struct {
        const char* name;
        size_t offset;
        std::vector<uint8_t> value;
    } const labels[] = {
        {"zero_channels.ogg", 11, {0}},
        {"zero_rate.ogg", 12, {0, 0, 0, 0}},
        {"huge_rate.ogg", 12, {0xff, 0xff, 0xff, 0x7f}},
        {"decodable_255_channels.ogg", 11, {255}},
    };
    for (const auto& label : labels) {
        Bytes damaged = mono;
        for (size_t i = 0; i < label.value.size(); ++i) {
            damaged[id + label.offset + i] = label.value[i];
        }
        Reseal(damaged, pages[0]);
        Save(dir, label.name, damaged);
    }

    Bytes lying = mono;  // "OggS" then nonsense
    for (size_t i = 4; i < lying.size(); ++i) {
        lying[i] = uint8_t(i * 131 % 253);
    }
    Save(dir, "capture_pattern_then_noise.ogg", lying);
    return 0;
}
