/*
 * Keeps one looping, streamed track on a platform channel and moves its volume one step per
 * Update, either toward maxVol or toward silence. Play or Restart gets a channel (0 means none)
 * and sets the fade state, and FadeOut switches to FADE_OUT. Update, called each frame, adds or
 * subtracts fadespeed until the fade ends; at the end of a fade-out it pauses or stops the channel
 * and sets halted, so later Updates do nothing. Every level sent to the platform passes through
 * SetVolume, which multiplies it by volumeFactor, so UpdateVolume re-sends the current level after
 * that factor changes.
 */
#include "audio/music_channel.h"

#include "platform/platform.h"

std::unique_ptr<TMusicChannel> TMusicChannel::Load(const std::string& path, float maxVolume) {
    auto music = std::make_unique<TMusicChannel>();
    music->file = path;
    music->snd = Platform().Audio().LoadSound(path, SOUND_LOOP | SOUND_STREAM);
    // On a failed load the half-built object is destroyed; its channel is still 0, so its
    // destructor stops nothing.
    if (music->snd == nullptr) {
        return nullptr;
    }
    music->maxVol = maxVolume;
    music->pause = false;
    music->volumeFactor = 1.0f;
    return music;
}

TMusicChannel::~TMusicChannel() {
    // Without a platform there is nothing to call, so the channel is left alone.
    if (HasPlatform()) {
        DropChannel();
    }
}

bool TMusicChannel::Playing() const {
    return channel != 0 && Platform().Audio().ChannelPlaying(channel);
}

void TMusicChannel::DropChannel() {
    if (channel != 0) {
        Platform().Audio().StopChannel(channel);
        channel = 0;
    }
}

void TMusicChannel::Play(bool fadeIn) {
    state = fadeIn ? FADE_IN : CH_PLAYING;
    if (channel == 0) {
        Restart(fadeIn);
        return;
    }
    // Resuming first lets a channel paused by a fade-out play on where it stopped; if the channel
    // has ended instead, Playing is false and a fresh channel is started.
    Platform().Audio().ResumeChannel(channel);
    halted = false;
    if (!Playing()) {
        Restart(fadeIn);
    }
}

void TMusicChannel::Restart(bool fadeIn) {
    DropChannel();
    // The old channel is dropped first, so it never loops on beside the new one.
    channel = Platform().Audio().PlaySound(snd);
    halted = false;
    if (fadeIn) {
        state = FADE_IN;
        volume = 0;
    } else {
        state = CH_PLAYING;
        volume = maxVol;
    }
    SetVolume(volume);
}

void TMusicChannel::Update() {
    // After a finished fade-out, or with no sounding channel, there is nothing to step; in
    // CH_PLAYING the volume stays as it was set.
    if (halted || !Playing()) {
        return;
    }
    if (state == FADE_IN) {
        // With the default fadespeed of 0.01 and a maxVol of 0.5, the fade-in reaches full volume
        // on the 50th Update.
        volume += fadespeed;
        if (volume >= maxVol) {
            volume = maxVol;
            state = CH_PLAYING;
        }
        SetVolume(volume);
    } else if (state == FADE_OUT) {
        volume -= fadespeed;
        // Written as !(volume > 0), so a NaN volume also ends the fade.
        if (!(volume > 0)) {
            volume = 0;
            if (pause) {
                Platform().Audio().PauseChannel(channel);
            } else {
                Platform().Audio().StopChannel(channel);
            }
            halted = true;
        }
        SetVolume(volume);
    }
}

void TMusicChannel::SetVolume(float v) {
    if (channel != 0) {
        Platform().Audio().SetChannelVolume(channel, v * volumeFactor);
    }
}

void TMusicChannel::UpdateVolume() {
    SetVolume(volume);
}

void TMusicChannel::FadeOut(bool pauseAtEnd) {
    // A track that is not sounding does not fade, and its pause flag keeps its old value.
    if (!Playing()) {
        return;
    }
    state = FADE_OUT;
    pause = pauseAtEnd;
    halted = false;  // a paused track asked to stop still gets stopped
}

TMusicChannel& TMusicChannel::SetFadespeed(float speed) {
    fadespeed = speed;
    // A speed of 1 or more means no fade: the track jumps straight to full volume and to the
    // playing state.
    if (speed >= 1.0f) {
        state = CH_PLAYING;
        volume = maxVol;
        SetVolume(maxVol);
    }
    return *this;
}

TMusicChannel& TMusicChannel::ResetFadespeed() {
    fadespeed = DEFAULT_FADESPEED;
    return *this;
}
