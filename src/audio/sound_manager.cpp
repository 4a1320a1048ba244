/*
 * Owns the game's sound effects and music tracks, keyed by path, behind a single instance that is
 * made on first use. Effects are loaded once into sfxSounds, and LoadSfx throws with a reason when
 * a load fails. PlaySfx cues a new channel for each call, except that repeats of the same path
 * within SAME_START_MS are folded into the channel that recentStarts remembers. Tracks live in
 * musicChannels and start fading in through LoadAndPlayMusic; they need Update each frame to move
 * their fades, and UpdateVolume copies globalMusicVolume into each of them.
 */
#include "audio/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/platform.h"
#include "platform/stream.h"

namespace {
// Why a sound would not load, for the message that stops the game: the fixed text alone
// cannot tell a missing file from a damaged one.
struct TSoundProblem {
    bool missing = false;
    bool damaged = false;
    std::string why;
};

// This is only called after a load has failed, so a file that is present and readable must have
// been rejected by the decoder.
TSoundProblem SoundFileProblem(const std::string& path) {
    switch (PathState(path)) {
        case PATH_MISSING:
            return {true, false, " (the file is missing)"};
        case PATH_FOLDER:
            return {false, false, " (a folder is in its place)"};
        case PATH_NOT_A_FILE:
            return {false, false, " (something that is not a file is in its place)"};
        case PATH_UNREADABLE:
            return {false, false, " (the file cannot be opened for reading)"};
        case PATH_READABLE:
            break;
    }
    return {false, true, " (the file is there but damaged: it cannot be played as Ogg Vorbis)"};
}

// GetInstance fills this pointer on first use and Shutdown empties it; a later GetInstance then
// makes a fresh manager.
std::unique_ptr<TSoundManager>& Instance() {
    static std::unique_ptr<TSoundManager> instance;
    return instance;
}
}  // namespace

TSoundManager& TSoundManager::GetInstance() {
    auto& instance = Instance();
    if (!instance) {
        instance = std::make_unique<TSoundManager>();
    }
    return *instance;
}

void TSoundManager::Shutdown() {
    Instance().reset();
}

TSoundManager::~TSoundManager() {
    FreeAll();
}

void TSoundManager::PreloadSoundEffects(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        LoadSfx(path);
    }
}

void TSoundManager::LoadSfx(const std::string& path) {
    // A path that is already loaded is kept, so preloading the same list twice loads nothing
    // again.
    if (sfxSounds.count(path) != 0) {
        return;
    }
    TSoundPtr sound = Platform().Audio().LoadSound(path, 0);
    if (sound == nullptr) {
        const TSoundProblem problem = SoundFileProblem(path);
        const char* lead = problem.missing   ? "sfx file not found: "
                           : problem.damaged ? "sfx file damaged: "
                                             : "sfx file cannot be read: ";
        throw std::runtime_error(lead + path + problem.why);
    }
    sfxSounds[path] = std::move(sound);
}

int TSoundManager::PlaySfx(const std::string& path, float volume, float pan, int channel) {
    const auto it = sfxSounds.find(path);
    if (it == sfxSounds.end()) {
        // An effect that was never loaded plays nothing and hands back the caller's channel
        // unchanged.
        return channel;
    }
    TAudio& audio = Platform().Audio();
    const double now = Platform().MillisecsPrecise();
    const float loudness = globalSfxVolume * volume;
    // On the first play of a path, operator[] makes an empty record with channel 0, which fails
    // the join test below.
    TStart& start = recentStarts[path];
    // A play joins the last start only if that start is under SAME_START_MS old, not later than
    // now, and still sounding. Example with globalSfxVolume 1: two plays at volume 0.6 give power
    // 0.72 and a channel volume of sqrt(0.72) ≈ 0.85, not 1.2, and the pan becomes the mean of the
    // two pans.
    if (start.channel != 0 && now - start.ms < SAME_START_MS && now >= start.ms &&
        audio.ChannelPlaying(start.channel)) {
        // Summed like sounds from different places (by power), as several blasts are heard.
        start.power += loudness * loudness;
        start.panSum += pan;
        ++start.copies;
        audio.SetChannelVolume(start.channel, std::min(1.0f, std::sqrt(start.power)));
        audio.SetChannelPan(start.channel, start.panSum / float(start.copies));
        return start.channel;
    }
    // Volume and pan are set between cueing the channel and resuming it.
    const int fresh = audio.CueSound(it->second);
    audio.SetChannelVolume(fresh, loudness);
    audio.SetChannelPan(fresh, pan);
    audio.ResumeChannel(fresh);
    // The new start replaces the old record with one copy, so the next close repeats join this
    // channel.
    start = TStart{fresh, now, loudness * loudness, pan, 1};
    return fresh;
}

TMusicChannel& TSoundManager::LoadAndPlayMusic(const std::string& path, float maxVolume) {
    auto it = musicChannels.find(path);
    if (it == musicChannels.end()) {
        auto music = TMusicChannel::Load(path, maxVolume);
        if (music == nullptr) {
            throw std::runtime_error("Music " + path + " could not be loaded!" +
                                     SoundFileProblem(path).why);
        }
        // A track is stored only after it loaded, so a path that failed is tried again on the next
        // call.
        it = musicChannels.emplace(path, std::move(music)).first;
    }
    TMusicChannel& music = *it->second;
    music.Play(true);
    music.state = TMusicChannel::FADE_IN;
    // Sets volumeFactor on every track, including this one, which Load created with a factor of
    // 1.0.
    UpdateVolume();
    return music;
}

void TSoundManager::StopMusic() {
    for (auto& [path, music] : musicChannels) {
        music->FadeOut(false);
    }
}

void TSoundManager::PauseMusic() {
    for (auto& [path, music] : musicChannels) {
        music->FadeOut(true);
    }
}

void TSoundManager::Update() {
    for (auto& [path, music] : musicChannels) {
        music->Update();
    }
}

void TSoundManager::UpdateVolume() {
    for (auto& [path, music] : musicChannels) {
        music->volumeFactor = globalMusicVolume;
        music->UpdateVolume();
    }
}

void TSoundManager::FreeMusic() {
    // Clearing the map destroys each track, and each destructor stops its own channel.
    musicChannels.clear();
}

void TSoundManager::FreeSfx() {
    sfxSounds.clear();
    // The start records go too, so no later play can join a channel of a freed effect.
    recentStarts.clear();
}

void TSoundManager::FreeAll() {
    FreeMusic();
    FreeSfx();
}

TMusicChannel* TSoundManager::MusicChannel(const std::string& path) {
    const auto it = musicChannels.find(path);
    return it == musicChannels.end() ? nullptr : it->second.get();
}

TSoundPtr TSoundManager::Sfx(const std::string& path) const {
    const auto it = sfxSounds.find(path);
    return it == sfxSounds.end() ? nullptr : it->second;
}
