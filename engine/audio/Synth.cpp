/*
 * Renders notes and noise hits sample by sample into a float track, then turns the track into a
 * clip. Each Play call builds its own oscillator or noise, filter, envelope and glides, so sounds
 * share no state but the track they are added to. Echo works on what the track holds when it is
 * called, so sounds added later stay dry. Finish comes last: it saturates, removes offset, scales
 * to the wanted peak and may move the samples out of the track.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::synth {

namespace {

constexpr double kPi = 3.14159265358979323846;

/// xorshift32: each sound has its own seed, so sounds never touch the game's random sequence.
class Noise {
public:
    // A state of 0 would stay 0 under shifts and xors, so seed 0 becomes 1.
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Maps the 32-bit state onto -1 to 1; a state of 2^31 gives 0.
        return float(double(state_) * (2.0 / 4294967296.0) - 1.0);
    }

private:
    uint32_t state_;
};

/// A topology-preserving state-variable filter: stays stable while its cutoff sweeps.
class Filter {
public:
    using Mode = FilterMode;
    Filter(Mode mode, float q, int rate) : mode_(mode), k_(1.0f / std::max(q, 0.1f)), rate_(rate) {}

    float Process(float x, float cutoff) {
        // The tangent is costly, so coefficients are only worked out again when the cutoff
        // changes.
        if (cutoff != cutoff_) {
            cutoff_ = cutoff;
            // tan runs to infinity at half the sample rate; 0.45 of the rate, 21600 Hz at 48000,
            // stays clear of that.
            const float fc = std::clamp(cutoff, 10.0f, 0.45f * float(rate_));
            const float g = float(std::tan(kPi * fc / rate_));
            a1_ = 1.0f / (1.0f + g * (g + k_));
            a2_ = g * a1_;
            a3_ = g * a2_;
        }
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (mode_) {
            case Mode::Low: return v2;
            // Scaling by k_, which is 1/Q, keeps the gain at the centre at 1 whatever the
            // resonance.
            case Mode::Band: return k_ * v1;
            case Mode::High: return x - k_ * v1 - v2;
        }
        return v2;
    }

private:
    Mode mode_;
    float k_;
    int rate_;
    float cutoff_ = -1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

/// Attack ramp, exponential decay, and a short release at the end so nothing clicks. Stepped
/// sample by sample: the decay is one multiplication per sample.
class Envelope {
public:
    // Decay is a time constant, not a length: after `decay` seconds the level is down to about
    // 37%.
    Envelope(int rate, size_t frames, float attack, float decay, float release)
        : attackFrames_(std::max<size_t>(1, size_t(attack * rate))), releaseFrames_(std::max<size_t>(1, size_t(release * rate))),
          frames_(frames), fall_(float(std::exp(-1.0 / (double(decay) * rate)))), rise_(1.0f / float(attackFrames_)) {}

    float Next() {
        float e;
        // The ramp starts at 0 and the decay starts from 1 right after it, so the two join without
        // a step.
        if (i_ < attackFrames_) {
            e = float(i_) * rise_;
        } else {
            e = level_;
            level_ *= fall_;
        }
        const size_t left = frames_ > i_ ? frames_ - i_ : 0;
        // Release multiplies whatever the level is, even during the attack, and reaches 0 at
        // frames_.
        if (left < releaseFrames_) e *= float(left) / float(releaseFrames_);
        ++i_;
        return e;
    }

private:
    size_t attackFrames_, releaseFrames_, frames_, i_ = 0;
    float fall_, rise_, level_ = 1;
};

/// A value that moves exponentially from `from` to `to` over `frames`, then holds.
class Glide {
public:
    // Equal ratios per frame suit pitch: 200 to 50 over 100 frames passes 100 at frame 50. A ratio
    // needs both ends positive; otherwise `from` is held and the value then jumps to `to`. With 0
    // frames `to` applies from the first call.
    Glide(double from, double to, size_t frames)
        : value_(from), to_(to), factor_(frames > 0 && from > 0 && to > 0 ? std::pow(to / from, 1.0 / double(frames)) : 1.0),
          frames_(frames) {}
    double Next() {
        const double v = i_ < frames_ ? value_ : to_;
        value_ *= factor_;
        ++i_;
        return v;
    }

private:
    double value_, to_, factor_;
    size_t frames_, i_ = 0;
};

// Correction that rounds off a jump at the phase wrap, which would otherwise alias. It is 0 except
// within one step of the wrap, rising to 1 just before it and starting at -1 just after, so a saw
// passes through 0 instead of leaping from 1 to -1.
float PolyBlep(float phase, float dt) {
    if (phase < dt) {
        const float x = phase / dt;
        return x + x - x * x - 1.0f;
    }
    if (phase > 1.0f - dt) {
        const float x = (phase - 1.0f) / dt;
        return x * x + x + x + 1.0f;
    }
    return 0;
}

/// sin(2π·phase) for phase in [0, 1), to within 0.001: plenty for synthesis, far cheaper than std::sin.
float FastSine(float phase) {
    const float x = phase < 0.5f ? phase : phase - 1.0f;
    // A parabola through the zeros and peaks of the sine, which the next line bends closer: phase
    // 0.125 gives 0.75, then 0.7078, against a true 0.7071.
    const float y = 8.0f * x - 16.0f * x * std::fabs(x);
    return 0.225f * (y * std::fabs(y) - y) + y;
}

template <Wave W>
float Oscillator(float phase, float dt) {
    if constexpr (W == Wave::Sine) {
        return FastSine(phase);
    } else if constexpr (W == Wave::Triangle) {
        // A triangle has corners but no jumps, so it goes without the step correction.
        return phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase;
    } else if constexpr (W == Wave::Square) {
        // The falling edge sits at phase 0.5; shifting by half a cycle lets the same correction
        // serve it with opposite sign.
        float half = phase + 0.5f;
        if (half >= 1.0f) half -= 1.0f;
        return (phase < 0.5f ? 1.0f : -1.0f) + PolyBlep(phase, dt) - PolyBlep(half, dt);
    } else {
        return 2 * phase - 1 - PolyBlep(phase, dt);
    }
}

template <Wave W>
void PlayNote(Track& track, const Note& n) {
    const size_t first = track.At(n.start), count = track.At(n.length);
    Filter filter(Filter::Mode::Low, 0.9f, track.rate);
    Envelope envelope(track.rate, count, n.attack, n.decay, n.release);
    Glide pitch(n.f0, n.f1, n.sweep > 0 ? track.At(n.sweep) : 0);
    Glide cutoff(n.cutoff0, n.cutoff1, count);
    const Track::Pan pan = Track::PanOf(n.pan);
    // A starting cutoff of 0 or less leaves the note unfiltered.
    const bool filtered = n.cutoff0 > 0;
    const float invRate = 1.0f / float(track.rate);
    float fc = 0, phase = 0;
    for (size_t i = 0; i < count; ++i) {
        // Cycles per sample: 440 Hz at 48000 is about 0.0092. Adding it to the phase, rather than
        // computing phase from time, keeps the wave continuous while the pitch glides.
        const float dt = float(pitch.Next()) * invRate;
        float v = Oscillator<W>(phase, dt);
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
        const double c = cutoff.Next();
        if (filtered) {
            if (i % 16 == 0) fc = float(c);  // the filter's coefficients follow the sweep in small steps
            v = filter.Process(v, fc);
        }
        track.Add(first + i, v * n.amp * envelope.Next(), pan);
    }
}

}  // namespace

Track::Track(int rate, double seconds, bool stereo, bool wrap)
    : rate(rate), frames(size_t(std::lround(seconds * rate))), stereo(stereo), wrap(wrap), left(frames),
      right(stereo ? frames : 0) {}

Track::Pan Track::PanOf(float pan) {
    // Equal-power pan, scaled so that the centre leaves both sides at 1; hard left gives about
    // 1.414 and 0.
    const double angle = (double(std::clamp(pan, -1.0f, 1.0f)) + 1.0) * kPi / 4.0;
    return {float(std::cos(angle) * std::sqrt(2.0)), float(std::sin(angle) * std::sqrt(2.0))};
}

size_t Track::At(double seconds) const { return size_t(std::lround(seconds * rate)); }

void Play(Track& track, const Note& n) {
    switch (n.wave) {
        case Wave::Sine: return PlayNote<Wave::Sine>(track, n);
        case Wave::Triangle: return PlayNote<Wave::Triangle>(track, n);
        case Wave::Square: return PlayNote<Wave::Square>(track, n);
        case Wave::Saw: return PlayNote<Wave::Saw>(track, n);
    }
}

// Noise takes the oscillator's place and the glide sweeps the filter. The same seed and settings
// give the same samples each time.
void Play(Track& track, const Hit& h) {
    const size_t first = track.At(h.start), count = track.At(h.length);
    Filter filter(h.mode, h.q, track.rate);
    Noise noise(h.seed);
    Envelope envelope(track.rate, count, h.attack, h.decay, h.release);
    Glide cutoff(h.f0, h.f1, count);
    const Track::Pan pan = Track::PanOf(h.pan);
    float fc = 0;
    for (size_t i = 0; i < count; ++i) {
        const double c = cutoff.Next();
        if (i % 16 == 0) fc = float(c);
        const float v = filter.Process(noise.Next(), fc);
        track.Add(first + i, v * h.amp * envelope.Next(), pan);
    }
}

void Echo(Track& t, double delay, float gain, float cutoff) {
    const size_t shift = t.At(delay);
    for (std::vector<float>* channel : {&t.left, &t.right}) {
        if (channel->empty()) continue;
        // Reading from a copy gives a single repeat; reading the channel while writing it would
        // echo the echoes.
        const std::vector<float> dry = *channel;
        Filter filter(Filter::Mode::Low, 0.707f, t.rate);
        for (size_t i = shift; i < dry.size(); ++i) (*channel)[i] += filter.Process(dry[i - shift], cutoff) * gain;
    }
}

AudioClipPtr Finish(Track& t, std::string name, float peak, float drive) {
    auto largest = [&t] {
        float most = 0;
        for (float s : t.left) most = std::max(most, std::fabs(s));
        for (float s : t.right) most = std::max(most, std::fabs(s));
        return most;
    };
    float most = largest();
    if (drive > 0 && most > 0) {
        // Brings tanh's value at the loudest sample back to 1, so `most` is known without another
        // scan. With drive 2, a sample at half the peak rises to about 0.79.
        const float norm = 1.0f / std::tanh(drive);
        for (std::vector<float>* channel : {&t.left, &t.right})
            for (float& s : *channel) s = std::tanh(drive * s / most) * norm;
        most = 1;
    }
    if (!t.wrap) {
        // A decaying kick leans to one side of zero, and saturation keeps the lean: a DC blocker
        // (one pole at 20 Hz, below every note we play) takes the offset out, so a sound neither
        // wastes headroom nor leaves a step behind when it is cut off.
        const float pole = float(std::exp(-2 * kPi * 20.0 / t.rate));
        for (std::vector<float>* channel : {&t.left, &t.right}) {
            float x1 = 0, y1 = 0;
            for (float& s : *channel) {
                // Passes changes and lets a constant level die away. Each channel starts from zero
                // history, so the sides do not affect each other.
                const float y = s - x1 + pole * y1;
                x1 = s;
                y1 = y;
                s = y;
            }
        }
        // The filter moves the peaks, so the scale must come from a fresh scan.
        most = largest();
    }
    // A silent track stays silent instead of dividing by 0.
    const float scale = most > 0 ? peak / most : 0.0f;
    if (!t.wrap) {
        // The last 10 ms fade out: effects end in silence whatever their tails did.
        const size_t fade = std::min(t.frames, size_t(t.rate / 100));
        // Runs backwards from the end: i = 0 is the last frame and becomes 0. The fade only lowers
        // samples, so the scale found above still keeps them within the peak.
        for (size_t i = 0; i < fade; ++i) {
            const float g = float(i) / float(fade);
            t.left[t.frames - 1 - i] *= g;
            if (t.stereo) t.right[t.frames - 1 - i] *= g;
        }
    }
    std::vector<float> samples;
    if (!t.stereo) {
        // Moving avoids a copy but empties the track's left channel, so a mono track cannot be
        // used again after this.
        samples = std::move(t.left);
        for (float& s : samples) s *= scale;
    } else {
        samples.resize(t.frames * 2);
        for (size_t i = 0; i < t.frames; ++i) {
            samples[2 * i] = t.left[i] * scale;
            samples[2 * i + 1] = t.right[i] * scale;
        }
    }
    return AudioClip::FromFloat(std::move(name), t.rate, t.stereo ? 2 : 1, std::move(samples));
}

}  // namespace engine::synth
