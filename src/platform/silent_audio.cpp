/*
 * Audio that plays nothing: LoadSound gives a zero-length sound keeping its flags, but only when
 * the path names a regular file, and CueSound counts up channel numbers.
 */
#include "platform/audio.h"
#include "platform/stream.h"

namespace {
class TSilentSound : public TSound {
  public:
    explicit TSilentSound(int flags_) : flags(flags_) {}
    double DurationSeconds() const override { return 0; }
    int Flags() const override { return flags; }

  private:
    int flags;
};
}  // namespace

TSoundPtr TSilentAudio::LoadSound(const std::string& path, int flags) {
    if (FileType(path) != FILETYPE_FILE) {
        return nullptr;
    }
    return std::make_shared<TSilentSound>(flags);
}

int TSilentAudio::CueSound(const TSoundPtr& sound) {
    // A null sound gets channel 0 and does not advance the count.
    return sound ? nextChannel++ : 0;
}
