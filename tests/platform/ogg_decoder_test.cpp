// The decoder over the fuzz corpus: the good samples decode, every damaged one is refused
// (except damage no decoder can see, named decodable_, which must only decode sanely).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/ogg_decoder.h"

namespace {

// Reads every file in the corpus directory and judges it by its filename prefix. The last argument
// is a length limit in seconds, as the next test shows, so 1.0 refuses anything longer than one
// second.
TEST(OggDecoder, RefusesEveryDamagedCorpusSample) {
    const std::filesystem::path corpus =
        std::filesystem::path(BILGEWIND_SOURCE_DIR) / "fuzz/corpus/ogg_decoder_fuzz";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        const std::string name = entry.path().filename().string();
        TPcm pcm;
        const TOggResult result = DecodeOggMemory(bytes.data(), bytes.size(), pcm, 1.0);
        // rfind with a start of 0 can only match at position 0, so this is a prefix test.
        if (name.rfind("good_", 0) == 0) {
            EXPECT_EQ(result, OGG_OK) << name;
            EXPECT_GT(pcm.Frames(), 0) << name;
        } else if (name.rfind("decodable_", 0) == 0) {
            // A decodable_ sample may be refused, or it may decode to at least one frame and at
            // most one second (pcm.rate frames).
            EXPECT_TRUE(result == OGG_DAMAGED || (pcm.Frames() > 0 && pcm.Frames() <= pcm.rate))
                << name;
        } else {
            EXPECT_EQ(result, OGG_DAMAGED) << name;
            EXPECT_TRUE(pcm.samples.empty()) << name;
        }
        ++files;
    }
    // Guards against a missing or empty directory, where the loop would run zero times and pass.
    EXPECT_GE(files, 10);
}

TEST(OggDecoder, StopsAtTheFrameLimit) {
    const std::filesystem::path good =
        std::filesystem::path(BILGEWIND_SOURCE_DIR) / "fuzz/corpus/ogg_decoder_fuzz/good_mono.ogg";
    std::ifstream in(good, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    TPcm pcm;
    ASSERT_EQ(DecodeOggMemory(bytes.data(), bytes.size(), pcm, 1.0), OGG_OK);
    EXPECT_EQ(pcm.Frames(), 800);  // 0.1 s at 8000 Hz
    // The limit here is 0.099 s, which is 792 frames at 8000 Hz. That is below the file's 800
    // frames, so the decode is refused even though pcm still holds the previous result.
    EXPECT_EQ(DecodeOggMemory(bytes.data(), bytes.size(), pcm, 0.099), OGG_TOO_LONG);
    EXPECT_TRUE(pcm.samples.empty());
}

}  // namespace
