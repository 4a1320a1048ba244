// Sound effects loaded once and played on fresh channels, and one fading music channel per
// track. Two global volumes (music, effects) scale everything.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/music_channel.h"
#include "platform/audio.h"

class TSoundManager {
  public:
    static TSoundManager& GetInstance();
    static void Shutdown();  // drops the instance (tests, end of the program)

    TSoundManager() = default;
    virtual ~TSoundManager();
    TSoundManager(const TSoundManager&) = delete;
    TSoundManager& operator=(const TSoundManager&) = delete;

    void PreloadSoundEffects(const std::vector<std::string>& paths);
    // Throws "sfx file not found: " + path when the effect cannot be loaded.
    void LoadSfx(const std::string& path);
    // A new channel for every call, except that the same effect started again within
    // SAME_START_MS joins the channel just started (louder, not twice as loud: copies in
    // phase would only add up to a peak). A path never loaded plays nothing and returns
    // `channel`.
    virtual int PlaySfx(const std::string& path, float volume = 1.0f, float pan = 0.0f,
                        int channel = 0);
    // Starts (fading in) or resumes the track. Throws "Music " + path + " + could not be
    // loaded!" when the file cannot be loaded.
    TMusicChannel& LoadAndPlayMusic(const std::string& path, float maxVolume);
    void StopMusic();
    void PauseMusic();
    void Update();  // once per frame
    void UpdateVolume();
    void FreeMusic();
    void FreeSfx();
    void FreeAll();

    // Null when the track was never started or the effect never loaded.
    TMusicChannel* MusicChannel(const std::string& path);
    TSoundPtr Sfx(const std::string& path) const;

    float globalMusicVolume = 0;
    float globalSfxVolume = 0;

    static constexpr double SAME_START_MS = 5.0;

  protected:
    // The latest start of an effect, with the copies that joined it.
    struct TStart {
        int channel = 0;
        double ms = 0;
        float power = 0;  // sum of the squared volumes of the copies
        float panSum = 0;
        int copies = 0;
    };
    std::map<std::string, TStart> recentStarts;

    std::map<std::string, std::unique_ptr<TMusicChannel>> musicChannels;
    std::map<std::string, TSoundPtr> sfxSounds;
};
