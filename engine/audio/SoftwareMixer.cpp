/*
 * Sums a fixed pool of voices into interleaved stereo blocks and holds the result under a ceiling.
 * Play claims a pool slot, Mix or Advance moves its position on and retires it at the clip's end,
 * and Stop turns it into a short fade during which its id no longer resolves. The public methods
 * here take the one mutex; Find, ChainGain, MixVoice, FadeVoice and Limit do not, and must be
 * called with it held, since std::mutex cannot be locked twice by one thread. Limiter gain, hold
 * and peak carry over from block to block.
 */
#include "engine/audio/SoftwareMixer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Bad gains become 0 here, before they are stored, so a single NaN cannot spread through the
// products into the sum.
float SafeGain(float gain) { return std::isfinite(gain) && gain > 0 ? gain : 0.0f; }

}  // namespace

// The frame counts use sampleRate_, not the argument, so a rate of 0 or less is already replaced;
// this relies on sampleRate_ being declared first. At 48000 Hz the fade is 240 frames and the hold
// 960. The fade is at least 1 because fadeLeft == 0 means "not fading".
SoftwareMixer::SoftwareMixer(int sampleRate, size_t maxVoices, size_t maxBuses)
    : sampleRate_(sampleRate > 0 ? sampleRate : 48000), voices_(std::max<size_t>(maxVoices, 1)), buses_(maxBuses),
      fadeFrames_(std::max<size_t>(1, size_t(kStopFadeSeconds * sampleRate_))), holdFrames_(size_t(kLimiterHoldSeconds * sampleRate_)),
      releaseFactor_(float(std::exp(-1.0 / (kLimiterReleaseSeconds * sampleRate_)))) {}

int SoftwareMixer::AddBus(int parent) {
    std::lock_guard lock(mutex_);
    // An unknown or removed parent falls back to the master bus, so a stored parent index can be
    // followed without another check.
    if (parent != kMasterBus && (parent < 0 || size_t(parent) >= buses_.size() || !buses_[size_t(parent)].used))
        parent = kMasterBus;
    // The slot index is the bus id, and a removed bus's number is handed out again. A caller that
    // keeps an old id would then address the new bus.
    for (size_t i = 0; i < buses_.size(); ++i) {
        if (buses_[i].used) continue;
        buses_[i] = Bus{parent, 1.0f, true};
        return int(i);
    }
    return kMasterBus;
}

void SoftwareMixer::RemoveBus(int bus) {
    std::lock_guard lock(mutex_);
    if (bus < 0 || size_t(bus) >= buses_.size() || !buses_[size_t(bus)].used) return;
    const int parent = buses_[size_t(bus)].parent;
    buses_[size_t(bus)].used = false;
    // Children and voices must leave before the slot is reused, or the next bus in it would take
    // them over. Removing bus 3 under bus 1 sends both to bus 1.
    for (Bus& b : buses_)
        if (b.used && b.parent == bus) b.parent = parent;
    for (Voice& v : voices_)
        if (v.bus == bus) v.bus = parent;
}

void SoftwareMixer::SetBusGain(int bus, float gain) {
    std::lock_guard lock(mutex_);
    if (bus >= 0 && size_t(bus) < buses_.size() && buses_[size_t(bus)].used) buses_[size_t(bus)].gain = SafeGain(gain);
}

float SoftwareMixer::BusGain(int bus) const {
    std::lock_guard lock(mutex_);
    if (bus >= 0 && size_t(bus) < buses_.size() && buses_[size_t(bus)].used) return buses_[size_t(bus)].gain;
    return 0;
}

void SoftwareMixer::SetMasterGain(float gain) {
    std::lock_guard lock(mutex_);
    masterGain_ = SafeGain(gain);
}

// Turns an id into its voice, or null once the slot was reused, the clip ended or a fade-out
// began. The pool is never resized, so the pointer stays valid, but its contents are only stable
// while the lock is held.
SoftwareMixer::Voice* SoftwareMixer::Find(VoiceId id) {
    if (!id || id.index >= voices_.size()) return nullptr;
    Voice& v = voices_[id.index];
    return v.generation == id.generation && v.playing && v.fadeLeft == 0 ? &v : nullptr;
}

const SoftwareMixer::Voice* SoftwareMixer::Find(VoiceId id) const {
    // The non-const overload changes nothing itself, so sharing it through the cast keeps one
    // definition of a live id.
    return const_cast<SoftwareMixer*>(this)->Find(id);
}

VoiceId SoftwareMixer::Play(const AudioClipPtr& clip, float volume, bool loop, int bus) {
    if (!clip || clip->Frames() == 0) return {};
    std::lock_guard lock(mutex_);
    // A free voice, else the one whose fade-out is closest to its end.
    Voice* free = nullptr;
    // With no idle slot, voices fading with 200 and 30 frames left give up the one with 30, where
    // the cut is quietest. A voice that is playing normally is never taken.
    for (Voice& v : voices_) {
        if (!v.playing) {
            free = &v;
            break;
        }
        if (v.fadeLeft > 0 && (!free || v.fadeLeft < free->fadeLeft)) free = &v;
    }
    if (free) {
        Voice& v = *free;
        const auto i = uint32_t(free - voices_.data());
        v.clip = clip;
        v.fadeLeft = 0;
        v.position = 0;
        // A 44100 Hz clip in a 48000 Hz mixer steps 0.91875 clip frames per output frame, which
        // keeps its pitch and length.
        v.step = double(clip->SampleRate()) / sampleRate_;
        v.volume = SafeGain(volume);
        v.loop = loop;
        v.bus = (bus >= 0 && size_t(bus) < buses_.size() && buses_[size_t(bus)].used) ? bus : kMasterBus;
        // Each start changes the generation, which is what makes older ids of this slot stale.
        // Wrapping goes to 1, as 0 marks the empty id.
        v.generation = v.generation == UINT32_MAX ? 1 : v.generation + 1;
        v.playing = true;
        return VoiceId{i, v.generation};
    }
    return {};
}

void SoftwareMixer::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    // Only the countdown is set; the next Mix does the fading. A second Stop finds no voice, so it
    // cannot restart the fade.
    if (Voice* v = Find(id)) v->fadeLeft = fadeFrames_;
}

void SoftwareMixer::StopAll() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.playing && v.fadeLeft == 0) v.fadeLeft = fadeFrames_;
}

void SoftwareMixer::SetVolume(VoiceId id, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->volume = SafeGain(volume);
}

void SoftwareMixer::SetLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->loop = loop;
}

void SoftwareMixer::SetBus(VoiceId id, int bus) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->bus = (bus >= 0 && size_t(bus) < buses_.size() && buses_[size_t(bus)].used) ? bus : kMasterBus;
}

bool SoftwareMixer::IsPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return Find(id) != nullptr;
}

double SoftwareMixer::PlaybackTime(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    // Position counts clip frames, so the clip's own rate applies: 22050 frames at 44100 Hz are
    // 0.5 seconds.
    return v ? v->position / v->clip->SampleRate() : 0.0;
}

size_t SoftwareMixer::PlayingCount() const {
    std::lock_guard lock(mutex_);
    // Fading voices are not counted. When only those remain, AudioSystem::Pull sees 0 and calls
    // Advance, which ends them.
    return size_t(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.playing && v.fadeLeft == 0; }));
}

// Multiplies up the parent chain: master 0.5, a group at 0.5 and a bus under it at 0.8 give 0.2.
// The used flag is not tested, because RemoveBus leaves nothing pointing at a freed slot.
float SoftwareMixer::ChainGain(int bus) const {
    float gain = masterGain_;
    // Buses only ever point at buses made before them or at their former grandparents: no cycles.
    for (size_t depth = 0; bus >= 0 && depth < buses_.size(); ++depth) {
        const Bus& b = buses_[size_t(bus)];
        gain *= b.gain;
        bus = b.parent;
    }
    return gain;
}

namespace {

/// Frames between two clip frames that both exist: no end or wrap to look out for. The position
/// steps in 32.32 fixed point inside the run: an integer add per frame instead of a float chain.
template <int Channels>
double MixInside(const float* __restrict data, double pos, double step, float gain, float* __restrict out, size_t frames) {
    // Whole frames go into base and the fraction into the low 32 bits: position 10.25 becomes base
    // 10 and fixed 2^30. The caller must ensure that each frame read has a following one.
    const auto base = size_t(pos);
    uint64_t fixed = uint64_t((pos - double(base)) * 4294967296.0);
    // Rounding to nearest keeps the error within 2^-33 of a frame per step, and the next run
    // starts again from the returned double.
    const auto fixedStep = uint64_t(step * 4294967296.0 + 0.5);
    const float* clip = data + base * Channels;
    if (fixed == 0 && fixedStep == (uint64_t(1) << 32)) {
        // Same rate, on the frame: a straight copy with gain, which the compiler vectorises.
        for (size_t i = 0; i < frames; ++i) {
            const float* a = clip + i * Channels;
            // Index Channels - 1 is the right side of a stereo frame and the same single sample of
            // a mono one.
            out[2 * i] += a[0] * gain;
            out[2 * i + 1] += a[Channels - 1] * gain;
        }
        return double(base) + double(frames);
    }
    for (size_t i = 0; i < frames; ++i) {
        // The high word is the whole frame past base and the low word the fraction between it and
        // the next.
        const auto i0 = size_t(fixed >> 32);
        const float t = float(uint32_t(fixed)) * (1.0f / 4294967296.0f);
        const float* a = clip + i0 * Channels;
        const float left = a[0] + (a[Channels] - a[0]) * t;
        if constexpr (Channels == 2) {
            out[2 * i] += left * gain;
            out[2 * i + 1] += (a[1] + (a[3] - a[1]) * t) * gain;
        } else {
            out[2 * i] += left * gain;
            out[2 * i + 1] += left * gain;
        }
        fixed += fixedStep;
    }
    return double(base) + double(fixed) / 4294967296.0;
}

}  // namespace

// Adds one voice to `out`, alternating long runs inside the clip with single frames near its end.
// It clears `playing` when a clip that does not loop runs out, and the rest of the block is left
// as it was.
void SoftwareMixer::MixVoice(Voice& v, float gain, float* out, size_t frames) {
    const AudioClip& clip = *v.clip;
    const float* data = clip.Samples().data();
    const size_t length = clip.Frames();
    const int channels = clip.Channels();
    const double end = double(length);
    double pos = v.position;

    if (gain <= 0) {
        // Silent voices still move on, so they end when they would have been heard to.
        pos += v.step * double(frames);
        if (pos >= end) {
            // The remainder keeps the overshoot, so loops stay in time: position 1030 in a
            // 1000-frame clip resumes at 30, even after several turns.
            if (v.loop) pos = std::fmod(pos, end);
            else v.playing = false;
        }
        v.position = pos;
        return;
    }

    size_t i = 0;
    while (i < frames) {
        if (pos >= end) {
            if (!v.loop) {
                v.playing = false;
                break;
            }
            pos = std::fmod(pos, end);
        }
        // How many frames read two existing clip frames (with a margin for the rounding of the steps).
        const double room = end - 1.0 - pos - 1e-3;
        // For 100 frames at position 0 and step 1, room is 98.999, giving 99 frames: 0 to 98, each
        // with a neighbour. At position 99 room is negative and the single-frame path takes over.
        size_t inside = room > 0 ? size_t(room / v.step) + 1 : 0;
        inside = std::min(inside, frames - i);
        if (inside > 0) {
            pos = channels == 2 ? MixInside<2>(data, pos, v.step, gain, out + 2 * i, inside)
                                : MixInside<1>(data, pos, v.step, gain, out + 2 * i, inside);
            i += inside;
            continue;
        }
        // The last clip frame: a looping clip reads on into its first frame, any other into silence.
        const auto i0 = size_t(pos);
        const float t = float(pos - double(i0));
        const float* a = data + i0 * size_t(channels);
        const float* b = v.loop ? data : nullptr;
        const float left = a[0] + ((b ? b[0] : 0.0f) - a[0]) * t;
        const float right = channels == 2 ? a[1] + ((b ? b[1] : 0.0f) - a[1]) * t : left;
        out[2 * i] += left * gain;
        out[2 * i + 1] += right * gain;
        pos += v.step;
        ++i;
    }
    v.position = pos;
}

void SoftwareMixer::Mix(float* out, size_t frames) {
    // Voices add to the buffer, so it must start at zero. It belongs to the caller, so clearing it
    // needs no lock.
    std::memset(out, 0, frames * kChannels * sizeof(float));
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (!v.playing) continue;
        if (v.fadeLeft > 0) FadeVoice(v, v.volume * ChainGain(v.bus), out, frames);
        else MixVoice(v, v.volume * ChainGain(v.bus), out, frames);
    }
    // The peak is kept as the bits of |sample|: for positive floats their order is that of the
    // numbers, and an integer maximum lets the loop vectorise.
    uint32_t most = 0;
    for (size_t i = 0; i < frames * kChannels; ++i) {
        // Infinities and NaNs have larger bit patterns than any finite number, so one of them is
        // enough to fail the ceiling test below. Its negated form is also true for NaN.
        const uint32_t magnitude = std::bit_cast<uint32_t>(out[i]) & 0x7fffffffu;
        most = magnitude > most ? magnitude : most;
    }
    // Nothing near the ceiling and the gain back at unity: the sum passes as it is.
    if (limiterGain_ < 1.0f || !(std::bit_cast<float>(most) <= kCeiling)) {
        Limit(out, frames);
        // The limiter has changed the samples, so the peak is measured again and reports what was
        // really output.
        most = 0;
        for (size_t i = 0; i < frames * kChannels; ++i) most = std::max(most, std::bit_cast<uint32_t>(out[i]) & 0x7fffffffu);
    }
    peak_ = std::max(peak_, std::bit_cast<float>(most));
    framesMixed_ += frames;
}

void SoftwareMixer::FadeVoice(Voice& v, float gain, float* out, size_t frames) {
    // Mixed in short runs at unity into a buffer on the stack, then ramped down on the way out.
    constexpr size_t kRun = 64;
    // The extra 1 keeps both ends of the ramp off the limits: with 240 frames the factors run from
    // 240/241 down to 1/241, and silence follows.
    const float step = 1.0f / float(fadeFrames_ + 1);
    for (size_t i = 0; i < frames && v.playing && v.fadeLeft > 0 && gain > 0;) {
        const size_t n = std::min({kRun, frames - i, v.fadeLeft});
        float run[2 * kRun] = {};
        // Gain 1 makes MixVoice compute samples and move the position; the real gain comes in with
        // the ramp below. The clip may end here, which stops the loop.
        MixVoice(v, 1.0f, run, n);
        for (size_t k = 0; k < n; ++k) {
            const float g = gain * float(v.fadeLeft - k) * step;
            out[2 * (i + k)] += run[2 * k] * g;
            out[2 * (i + k) + 1] += run[2 * k + 1] * g;
        }
        v.fadeLeft -= n;
        i += n;
    }
    // A finished fade frees the slot for Play. A silent voice is freed at once, as there is
    // nothing to ramp.
    if (v.fadeLeft == 0 || gain <= 0) {
        v.playing = false;
        v.fadeLeft = 0;
    }
}

void SoftwareMixer::Limit(float* out, size_t frames) {
    float gain = limiterGain_;
    for (size_t f = 0; f < frames; ++f) {
        float& left = out[2 * f];
        float& right = out[2 * f + 1];
        // A non-finite sum (only from absurd gains) is silenced rather than let through.
        if (!std::isfinite(left) || !std::isfinite(right)) left = right = 0;
        // Both sides share one gain, taken from the louder, so limiting does not shift the stereo
        // image.
        const float level = std::max(std::fabs(left), std::fabs(right));
        const float needed = level > kCeiling ? kCeiling / level : 1.0f;
        // The drop takes effect on the very frame that needs it: a level of 1.932 sets the gain to
        // 0.5 and restarts the hold.
        if (needed <= gain) {
            gain = needed;
            limiterHold_ = holdFrames_;
        } else if (level * gain > kCeiling * 0.97f) {
            limiterHold_ = holdFrames_;  // still pressing on the ceiling: keep holding
        } else if (limiterHold_ > 0) {
            --limiterHold_;
        } else {
            // The distance to unity shrinks by a fixed factor per frame: from gain 0.5 at 48000 Hz
            // it is about 0.82 after 4800 frames. Capping at `needed` keeps the rise from passing
            // the ceiling.
            gain = std::min(needed, 1.0f - (1.0f - gain) * releaseFactor_);
            // An exponential return would take very long to reach 1, and until it does Mix cannot
            // pass the sum untouched.
            if (gain > 0.99999f) gain = 1.0f;
        }
        lowestGain_ = std::min(lowestGain_, gain);
        // The gain alone should land on the ceiling; the clamp catches what rounding adds.
        left = std::clamp(left * gain, -kCeiling, kCeiling);
        right = std::clamp(right * gain, -kCeiling, kCeiling);
    }
    limiterGain_ = gain;
}

void SoftwareMixer::Advance(size_t frames) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (!v.playing) continue;
        if (v.fadeLeft > 0) {
            v.playing = false;
            v.fadeLeft = 0;
            continue;
        }
        const double end = double(v.clip->Frames());
        v.position += v.step * double(frames);
        if (v.position >= end) {
            if (v.loop) v.position = std::fmod(v.position, end);
            else v.playing = false;
        }
    }
    // Skipped frames count like mixed ones, so FramesMixed runs on evenly whichever way the voices
    // were moved.
    framesMixed_ += frames;
}

uint64_t SoftwareMixer::FramesMixed() const {
    std::lock_guard lock(mutex_);
    return framesMixed_;
}

float SoftwareMixer::TakePeak() {
    std::lock_guard lock(mutex_);
    const float peak = peak_;
    peak_ = 0;
    return peak;
}

float SoftwareMixer::TakeLimiterGain() {
    std::lock_guard lock(mutex_);
    const float lowest = lowestGain_;
    // Restarts from the current gain rather than 1, so a limiter still recovering shows up in the
    // next reading too.
    lowestGain_ = limiterGain_;
    return lowest;
}

void SoftwareMixer::AttachDevice() {
    std::lock_guard lock(mutex_);
    ++devices_;
}

void SoftwareMixer::DetachDevice() {
    std::lock_guard lock(mutex_);
    // Without the guard an unmatched detach would leave -1, and the next attach would bring it to
    // 0 and read as no device.
    if (devices_ > 0) --devices_;
}

bool SoftwareMixer::HasDevice() const {
    std::lock_guard lock(mutex_);
    return devices_ > 0;
}

}  // namespace engine
