/*
 * Holds the consumer half of the mixer and the plumbing it shares with the game thread. The game
 * thread posts commands into the commands queue. Mix drains them into a singly linked list of
 * active voices, renders each voice from memory or from its stream feed, adds it to the output
 * with a ramped stereo gain, and ends with a limiter. Finished voices go back through the released
 * queue to Reap, while TStreamFeed::Fill decodes ahead into each stream's ring, reached through
 * the feeds list under feedsLock.
 */
#include "platform/mixer_core.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

// This is the per-sample decay of the limiter envelope: it falls to 1/e of a peak in 0.15 s, which
// is 6615 samples at 44100 Hz.
const float RELEASE = std::exp(-1.0f / (0.15f * float(TMixerAudio::SAMPLE_RATE)));

// Positions and steps are 32.32 fixed point, and this turns the low 32 bits into a fraction in [0,
// 1). FixedStep clamps a step to 0..65536, so a step of 0.5 becomes 2^31.
constexpr float kFracScale = 1.0f / 4294967296.0f;
uint64_t FixedStep(double step) {
    return uint64_t(std::llround(std::clamp(step, 0.0, 65536.0) * 4294967296.0));
}

// Constant power: L² + R² stays the same across the field; the centre keeps the level.
void PanGains(float volume, float pan, float& left, float& right) {
    // The angle runs from 0 to pi/2 across the field. Pan -1 gives all of volume*sqrt2 to the
    // left, pan 0 gives volume to each side, and pan 1 gives it all to the right.
    const float angle = (pan + 1.0f) * float(M_PI) / 4.0f;
    left = volume * float(M_SQRT2) * std::cos(angle);
    right = volume * float(M_SQRT2) * std::sin(angle);
}

}  // namespace

void TStreamFeed::Fill(size_t budget) {
    size_t added = 0;
    // budget counts frames. WriteSpan returns the free contiguous floats, so a full ring ends the
    // call early.
    while (!ended.load(std::memory_order_relaxed) && added < budget) {
        size_t count = 0;
        float* span = ring.WriteSpan(count);
        const size_t frames = std::min(count / size_t(channels), budget - added);
        if (frames == 0) {
            return;
        }
        const int got = decoder->Read(span, int(std::min<size_t>(frames, 4096)));
        // framesThisPass counts the frames since the last rewind. A looping stream is rewound only
        // after a pass that produced some frames, and a read error or an end without a loop sets
        // ended.
        if (got > 0) {
            ring.Commit(size_t(got) * size_t(channels));
            added += size_t(got);
            framesThisPass += got;
            continue;
        }
        // A pass that gave nothing would loop forever: a damaged or empty stream ends.
        if (got == 0 && loop && framesThisPass > 0 && decoder->Rewind()) {
            framesThisPass = 0;
            continue;
        }
        // This store pairs with the acquire loads in RenderStream, which finishes the voice once
        // the ring is also empty.
        ended.store(true, std::memory_order_release);
    }
}

void TMixerAudio::TCore::Reap() {
    TVoice* voice = nullptr;
    // This runs on the game thread. The feed leaves the fill list first, and then erasing the map
    // entry deletes a voice the consumer has already let go of.
    while (released.Pop(voice)) {
        if (voice->feed) {
            std::lock_guard<std::mutex> lock(feedsLock);
            std::erase(feeds, voice->feed);
        }
        voices.erase(voice->id);
    }
}

bool TMixerAudio::TCore::Post(const TCommand& command) {
    if (commands.Push(command)) {
        return true;
    }
    if (!threaded) {
        DrainCommands();  // we are the consumer too
        return commands.Push(command);
    }
    // When threaded, it waits for the consumer to make room, 1 ms at a time for up to 500 tries,
    // and then gives up with false.
    for (int tries = 0; tries < 500; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (commands.Push(command)) {
            return true;
        }
    }
    return false;
}

void TMixerAudio::TCore::PostTo(int id, TCommandKind kind, float value) {
    Reap();
    TVoice* voice = Find(id);
    if (voice == nullptr || voice->stopped) {
        return;
    }
    // The game-side copies change at once, so ChannelVolume and its siblings report the new value
    // before the consumer applies it. Pause and resume have no copy.
    switch (kind) {
        case CMD_VOLUME:
            voice->volume = value;
            break;
        case CMD_PAN:
            voice->pan = value;
            break;
        case CMD_RATE:
            voice->rate = value;
            break;
        default:
            break;
    }
    Post({kind, id, value, nullptr});
}

TMixerAudio::TCore::TVoice* TMixerAudio::TCore::FindActive(int id) {
    for (TVoice* v = active; v != nullptr; v = v->next) {
        if (v->id == id) {
            return v;
        }
    }
    return nullptr;
}

void TMixerAudio::TCore::Release(TVoice* voice) {
    // finished is set before the handover, so ChannelPlaying sees the end even while the voice
    // waits on the unreleased list because the released queue was full.
    voice->finished.store(true, std::memory_order_release);
    if (!released.Push(voice)) {
        voice->next = unreleased;
        unreleased = voice;
    }
}

void TMixerAudio::TCore::Unlink(TVoice* voice) {
    // The loop walks the links themselves, so removing the head needs no special case.
    for (TVoice** link = &active; *link != nullptr; link = &(*link)->next) {
        if (*link == voice) {
            *link = voice->next;
            voice->next = nullptr;
            return;
        }
    }
}

void TMixerAudio::TCore::Regain(TVoice* v) {
    PanGains(v->mixVolume, v->mixPan, v->targetL, v->targetR);
    // Before its first mixed block, a voice jumps straight to its gains. After that, changes glide
    // linearly over RAMP_FRAMES.
    if (!v->started) {
        v->gainL = v->targetL;
        v->gainR = v->targetR;
        v->rampLeft = 0;
        return;
    }
    v->rampLeft = RAMP_FRAMES;
    v->stepL = (v->targetL - v->gainL) / RAMP_FRAMES;
    v->stepR = (v->targetR - v->gainR) / RAMP_FRAMES;
}

void TMixerAudio::TCore::DrainCommands() {
    // Waiting voices are handed back first, as far as the released queue has room.
    while (unreleased != nullptr && released.Free() > 0) {
        TVoice* voice = unreleased;
        unreleased = voice->next;
        voice->next = nullptr;
        released.Push(voice);
    }
    TCommand c;
    while (commands.Pop(c)) {
        if (c.kind == CMD_ADD) {
            c.voice->next = active;
            active = c.voice;
            Regain(c.voice);
            continue;
        }
        TVoice* v = FindActive(c.id);
        // Commands for a voice that is gone or already gliding out are dropped.
        if (v == nullptr || v->stopping) {
            continue;
        }
        switch (c.kind) {
            case CMD_STOP:
                // An audible voice glides to silence, and Mix releases it when the ramp ends. A
                // paused voice, or one never mixed, is removed at once.
                if (v->started && !v->paused) {
                    v->stopping = true;  // glide out, then finish
                    v->mixVolume = 0;
                    Regain(v);
                } else {
                    Unlink(v);
                    Release(v);
                }
                break;
            case CMD_PAUSE:
                v->paused = true;
                break;
            case CMD_RESUME:
                v->paused = false;
                break;
            case CMD_VOLUME:
                v->mixVolume = c.value;
                Regain(v);
                break;
            case CMD_PAN:
                v->mixPan = c.value;
                Regain(v);
                break;
            case CMD_RATE:
                // Rate changes take effect at once, with no ramp.
                v->mixRate = c.value;
                break;
            default:
                break;
        }
    }
}

int TMixerAudio::TCore::RenderMemory(TVoice* v, float* out, int count, bool& done) {
    const int ch = v->channels;
    const double step = v->baseStep * v->mixRate;
    int n = 0;
    // The fast path covers a step of exactly 1 with no fractional position: plain copies, wrapping
    // to frame 0 when looping.
    if (step == 1.0 && v->frac == 0) {
        while (n < count) {
            if (v->pos >= v->frames) {
                if (!v->loop) {
                    done = true;
                    break;
                }
                v->pos = 0;
            }
            const int k = int(std::min<int64_t>(count - n, v->frames - v->pos));
            std::memcpy(out + n * ch, v->data + v->pos * ch, size_t(k * ch) * sizeof(float));
            v->pos += k;
            n += k;
        }
        return n;
    }
    if (ch == 1) {
        return n + Resample<1>(v, out, count, done);
    }
    return n + Resample<2>(v, out, count, done);
}

// Linear interpolation at any step, the position in 32.32 fixed point: an integer add
// per frame instead of a serial chain of double additions and truncations. The stretch
// that cannot reach the last frame runs without bounds checks; the edges go one frame
// at a time.
template <int CH>
int TMixerAudio::TCore::Resample(TVoice* v, float* out, int count, bool& done) {
    const float* data = v->data;
    const int64_t frames = v->frames;
    const uint64_t step = FixedStep(v->baseStep * v->mixRate);
    int64_t pos = v->pos;
    uint64_t frac = v->frac;
    int n = 0;
    while (n < count) {
        if (pos >= frames) {
            if (!v->loop) {
                done = true;
                break;
            }
            // A step can pass several frames beyond the end, so the modulo keeps the overshoot.
            pos %= frames;
        }
        if (pos + 1 < frames) {
            // Frames k with k * step < room still have their right neighbour inside.
            const uint64_t room = (uint64_t(frames - 1 - pos) << 32) - frac;
            // Example: 10 frames, pos 7, frac 0 and step 1.5 give room 2 and reach 2. Positions
            // 7.0 and 8.5 run in the fast loop, but 10.0, which has no right neighbour, does not.
            // A step of 0 (rate 0) holds the position and fills the rest.
            const uint64_t reach = step == 0 ? uint64_t(count - n) : (room - 1) / step + 1;
            const int safe = int(std::min<uint64_t>(uint64_t(count - n), reach));
            const float* base = data + pos * CH;
            float* dst = out + n * CH;
            uint64_t fx = frac;
            for (int k = 0; k < safe; ++k) {
                const uint64_t i = (fx >> 32) * CH;
                const float f = float(uint32_t(fx)) * kFracScale;
                for (int c = 0; c < CH; ++c) {
                    const float a = base[i + c];
                    const float b = base[i + CH + c];
                    dst[k * CH + c] = a + (b - a) * f;
                }
                fx += step;
            }
            n += safe;
            pos += int64_t(fx >> 32);
            frac = uint32_t(fx);
        }
        if (n >= count) {
            break;
        }
        // Past the data after the fast stretch, it goes back to the top to end or to wrap.
        if (pos >= frames) {
            continue;
        }
        // The last frame blends with frame 0 when looping, and otherwise with itself.
        int64_t following = pos + 1;
        if (following >= frames) {
            following = v->loop ? 0 : pos;
        }
        const float f = float(uint32_t(frac)) * kFracScale;
        for (int c = 0; c < CH; ++c) {
            const float a = data[pos * CH + c];
            const float b = data[following * CH + c];
            out[n * CH + c] = a + (b - a) * f;
        }
        ++n;
        const uint64_t fx = frac + step;
        pos += int64_t(fx >> 32);
        frac = uint32_t(fx);
    }
    v->pos = pos;
    v->frac = frac;
    return n;
}

int TMixerAudio::TCore::RenderStream(TVoice* v, float* out, int count, bool& done) {
    TStreamFeed& feed = *v->feed;
    const int ch = v->channels;
    const double step = v->baseStep * v->mixRate;
    int n = 0;
    if (step == 1.0 && v->frac == 0) {
        while (n < count) {
            const bool ended = feed.ended.load(std::memory_order_acquire);
            size_t span = 0;
            const float* data = feed.ring.ReadSpan(span);
            const int k = int(std::min<size_t>(size_t(count - n), span / size_t(ch)));
            if (k == 0) {
                done = ended && feed.ring.Available() == 0;
                break;  // the end, or the decoder fell behind: silence, not a stop
            }
            std::memcpy(out + n * ch, data, size_t(k * ch) * sizeof(float));
            feed.ring.Drop(size_t(k * ch));
            n += k;
        }
        return n;
    }
    const uint64_t stepFx = FixedStep(step);
    for (; n < count; ++n) {
        const bool ended = feed.ended.load(std::memory_order_acquire);
        const size_t available = feed.ring.Available() / size_t(ch);
        // Interpolation needs the next frame too. A single frame left is used only once the stream
        // has ended, and then it blends with itself.
        if (available == 0 || (available == 1 && !ended)) {
            done = ended && available == 0;
            break;
        }
        const size_t following = available > 1 ? 1 : 0;
        const float f = float(uint32_t(v->frac)) * kFracScale;
        for (int c = 0; c < ch; ++c) {
            const float a = feed.ring.Peek(size_t(c));
            const float b = feed.ring.Peek(following * size_t(ch) + size_t(c));
            out[n * ch + c] = a + (b - a) * f;
        }
        const uint64_t fx = v->frac + stepFx;
        v->frac = uint32_t(fx);
        // Only the whole frames passed are dropped, never more than are buffered; the fraction
        // stays in v->frac.
        feed.ring.Drop(std::min(size_t(fx >> 32), available) * size_t(ch));
    }
    return n;
}

void TMixerAudio::TCore::Accumulate(TVoice* v, const float* in, int count, float* out) {
    int i = 0;
    const bool mono = v->channels == 1;
    // The first frames follow the ramp. When it ends, the gains are set to the targets exactly, so
    // rounding in the steps cannot drift.
    for (; i < count && v->rampLeft > 0; ++i, --v->rampLeft) {
        v->gainL += v->stepL;
        v->gainR += v->stepR;
        const float l = mono ? in[i] : in[2 * i];
        const float r = mono ? in[i] : in[2 * i + 1];
        out[2 * i] += l * v->gainL;
        out[2 * i + 1] += r * v->gainR;
    }
    if (v->rampLeft == 0) {
        v->gainL = v->targetL;
        v->gainR = v->targetR;
    }
    const float gl = v->gainL, gr = v->gainR;
    if (mono) {
        // Mono feeds both sides, each with its own gain; every voice adds into out.
        for (; i < count; ++i) {
            out[2 * i] += in[i] * gl;
            out[2 * i + 1] += in[i] * gr;
        }
    } else {
        for (; i < count; ++i) {
            out[2 * i] += in[2 * i] * gl;
            out[2 * i + 1] += in[2 * i + 1] * gr;
        }
    }
}

void TMixerAudio::TCore::Mix(float* out, int frames) {
    DrainCommands();
    // The output is zeroed first because voices add into it, and a voice that runs short or
    // finishes leaves the rest of its block silent.
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    for (int done = 0; done < frames; done += BLOCK) {
        const int count = std::min(BLOCK, frames - done);
        float* block = out + size_t(done) * 2;
        for (TVoice* v = active; v != nullptr;) {
            // The next link is taken before the voice can be unlinked, because unlinking clears
            // it.
            TVoice* following = v->next;
            if (!v->paused) {
                // Once started is set, later gain changes ramp instead of jumping.
                v->started = true;
                bool ended = false;
                const int got = v->feed ? RenderStream(v, voiceBuffer, count, ended)
                                        : RenderMemory(v, voiceBuffer, count, ended);
                Accumulate(v, voiceBuffer, got, block);
                if (ended || (v->stopping && v->rampLeft == 0)) {
                    Unlink(v);
                    Release(v);
                }
            }
            v = following;
        }
    }
    Limit(out, frames);
}

// Instant attack, slow release: many loud channels get quieter together instead of
// clipping.
void TMixerAudio::TCore::Limit(float* out, int frames) {
    float env = envelope;
    for (int i = 0; i < frames; ++i) {
        const float peak = std::max(std::fabs(out[2 * i]), std::fabs(out[2 * i + 1]));
        // Attack is immediate, and release decays by RELEASE each frame. Above LIMIT the frame is
        // scaled by LIMIT / env, so an envelope of twice LIMIT halves it.
        env = peak > env ? peak : std::max(peak, env * RELEASE);
        if (env > LIMIT) {
            const float gain = LIMIT / env;
            out[2 * i] *= gain;
            out[2 * i + 1] *= gain;
        }
    }
    // The envelope carries into the next call, and a NaN or infinite one is reset.
    envelope = std::isfinite(env) ? env : 0.0f;
}

void TMixerAudio::TCore::FillStreams(bool onlyHalfEmpty) {
    {
        std::lock_guard<std::mutex> lock(feedsLock);
        // The list is copied under the lock so decoding runs without it. The shared pointers keep
        // each feed alive even if Reap drops it in the meantime.
        fillList.assign(feeds.begin(), feeds.end());
    }
    for (const auto& feed : fillList) {
        if (!onlyHalfEmpty || feed->HalfEmpty()) {
            feed->Fill(TStreamFeed::STREAM_FRAMES);
        }
    }
    // Clearing the copy drops those references.
    fillList.clear();
}
