#include "platform/sdl_audio_device.h"

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/mixer_audio.h"

namespace {

class TDeviceAudio : public TMixerAudio {
  public:
    TDeviceAudio() : TMixerAudio(true) {}

    ~TDeviceAudio() override {
        // The callback and the decoder must be quiet before the mixer goes away.
        if (device != 0) {
            SDL_CloseAudioDevice(device);
        }
        {
            std::lock_guard<std::mutex> lock(wakeLock);
            quit = true;
        }
        wake.notify_all();
        if (worker.joinable()) {
            worker.join();
        }
        if (audioStarted) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    bool Open(std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        audioStarted = true;
        SDL_AudioSpec wanted{};
        wanted.freq = SAMPLE_RATE;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples = 1024;
        wanted.callback = &TDeviceAudio::Callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // No allowed changes: SDL converts to whatever the hardware wants.
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device == 0) {
            error = SDL_GetError();
            return false;
        }
        FillStreams();
        worker = std::thread([this] { Work(); });
        SDL_PauseAudioDevice(device, 0);
        return true;
    }

  private:
    static void Callback(void* user, Uint8* stream, int length) {
        auto* self = static_cast<TDeviceAudio*>(user);
        self->Mix(reinterpret_cast<float*>(stream), length / int(2 * sizeof(float)));
    }

    void StreamAdded() override {
        {
            std::lock_guard<std::mutex> lock(wakeLock);
            streamAdded = true;
        }
        wake.notify_all();
    }

    // Each stream holds about 0.7 s: topped up when half of it has played, a few times a
    // second in one large chunk (a wake-up every few milliseconds cost more than the
    // decoding), and at once for a stream just cued.
    void Work() {
        std::unique_lock<std::mutex> lock(wakeLock);
        while (!quit) {
            const bool fresh = streamAdded;
            streamAdded = false;
            lock.unlock();
            FillStreams(!fresh);
            lock.lock();
            wake.wait_for(lock, std::chrono::milliseconds(100),
                          [this] { return quit || streamAdded; });
        }
    }

    SDL_AudioDeviceID device = 0;
    bool audioStarted = false;
    std::thread worker;
    std::mutex wakeLock;
    std::condition_variable wake;
    bool quit = false;
    bool streamAdded = false;
};

}  // namespace

std::unique_ptr<TAudio> OpenDeviceAudio(std::string& error) {
    auto audio = std::make_unique<TDeviceAudio>();
    if (!audio->Open(error)) {
        return nullptr;
    }
    return audio;
}
