#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;

/// xorshift32: each sound has its own seed, so sounds never touch the game's random sequence.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return float(double(state_) * (2.0 / 4294967296.0) - 1.0);
    }

private:
    uint32_t state_;
};

/// A topology-preserving state-variable filter: stays stable while its cutoff sweeps.
class Filter {
public:
    enum class Mode { Low, Band, High };
    Filter(Mode mode, float q, int rate) : mode_(mode), k_(1.0f / std::max(q, 0.1f)), rate_(rate) {}

    float Process(float x, float cutoff) {
        if (cutoff != cutoff_) {
            cutoff_ = cutoff;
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

/// A sound being built: mono or stereo; a looping track wraps what runs past its end to the start.
struct Track {
    Track(int rate, double seconds, bool stereo, bool wrap = false)
        : rate(rate), frames(size_t(std::lround(seconds * rate))), stereo(stereo), wrap(wrap),
          left(frames), right(stereo ? frames : 0) {}

    /// Per-side gains of a pan position: constant power, with the centre at full level on both sides.
    struct Pan {
        float left = 1, right = 1;
    };
    static Pan PanOf(float pan) {
        const double angle = (double(std::clamp(pan, -1.0f, 1.0f)) + 1.0) * kPi / 4.0;
        return {float(std::cos(angle) * std::sqrt(2.0)), float(std::sin(angle) * std::sqrt(2.0))};
    }

    void Add(size_t frame, float value, Pan pan) {
        if (frame >= frames) {
            if (!wrap) return;
            frame %= frames;
        }
        if (!stereo) {
            left[frame] += value;
            return;
        }
        left[frame] += value * pan.left;
        right[frame] += value * pan.right;
    }
    size_t At(double seconds) const { return size_t(std::lround(seconds * rate)); }

    int rate;
    size_t frames;
    bool stereo, wrap;
    std::vector<float> left, right;
};

/// Attack ramp, exponential decay, and a short release at the end so nothing clicks. Stepped
/// sample by sample: the decay is one multiplication per sample.
class Envelope {
public:
    Envelope(int rate, size_t frames, float attack, float decay, float release)
        : attackFrames_(std::max<size_t>(1, size_t(attack * rate))), releaseFrames_(std::max<size_t>(1, size_t(release * rate))),
          frames_(frames), fall_(float(std::exp(-1.0 / (double(decay) * rate)))), rise_(1.0f / float(attackFrames_)) {}

    float Next() {
        float e;
        if (i_ < attackFrames_) {
            e = float(i_) * rise_;
        } else {
            e = level_;
            level_ *= fall_;
        }
        const size_t left = frames_ > i_ ? frames_ - i_ : 0;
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

enum class Wave { Sine, Triangle, Square, Saw };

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
    const float y = 8.0f * x - 16.0f * x * std::fabs(x);
    return 0.225f * (y * std::fabs(y) - y) + y;
}

template <Wave W>
float Oscillator(float phase, float dt) {
    if constexpr (W == Wave::Sine) {
        return FastSine(phase);
    } else if constexpr (W == Wave::Triangle) {
        return phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase;
    } else if constexpr (W == Wave::Square) {
        float half = phase + 0.5f;
        if (half >= 1.0f) half -= 1.0f;
        return (phase < 0.5f ? 1.0f : -1.0f) + PolyBlep(phase, dt) - PolyBlep(half, dt);
    } else {
        return 2 * phase - 1 - PolyBlep(phase, dt);
    }
}

/// A pitched note: glides from f0 to f1 over `sweep` seconds; with cutoff0 > 0 it goes through a
/// low-pass whose cutoff moves from cutoff0 to cutoff1 over the note.
struct Note {
    double start = 0, length = 0.2;
    float f0 = 440, f1 = 440, sweep = 0;
    Wave wave = Wave::Sine;
    float attack = 0.001f, decay = 1e6f, release = 0.004f;
    float amp = 1, pan = 0;
    float cutoff0 = 0, cutoff1 = 0;
};

template <Wave W>
void PlayNote(Track& track, const Note& n) {
    const size_t first = track.At(n.start), count = track.At(n.length);
    Filter filter(Filter::Mode::Low, 0.9f, track.rate);
    Envelope envelope(track.rate, count, n.attack, n.decay, n.release);
    Glide pitch(n.f0, n.f1, n.sweep > 0 ? track.At(n.sweep) : 0);
    Glide cutoff(n.cutoff0, n.cutoff1, count);
    const Track::Pan pan = Track::PanOf(n.pan);
    const bool filtered = n.cutoff0 > 0;
    const float invRate = 1.0f / float(track.rate);
    float fc = 0, phase = 0;
    for (size_t i = 0; i < count; ++i) {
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

void Play(Track& track, const Note& n) {
    switch (n.wave) {
        case Wave::Sine: return PlayNote<Wave::Sine>(track, n);
        case Wave::Triangle: return PlayNote<Wave::Triangle>(track, n);
        case Wave::Square: return PlayNote<Wave::Square>(track, n);
        case Wave::Saw: return PlayNote<Wave::Saw>(track, n);
    }
}

/// Filtered noise whose cutoff moves from f0 to f1 over the hit.
struct Hit {
    double start = 0, length = 0.2;
    Filter::Mode mode = Filter::Mode::Band;
    float f0 = 1000, f1 = 1000, q = 0.707f;
    float attack = 0.0005f, decay = 0.05f, release = 0.004f;
    float amp = 1, pan = 0;
    uint32_t seed = 1;
};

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

/// Mechanical click: a narrow noise tick with a short metallic ring.
void Click(Track& t, double at, float freq, float amp, uint32_t seed) {
    Play(t, Hit{.start = at, .length = 0.05, .mode = Filter::Mode::Band, .f0 = freq, .f1 = freq, .q = 2.5f,
                .attack = 0.0002f, .decay = 0.004f, .amp = amp, .seed = seed});
    Play(t, Note{.start = at, .length = 0.06, .f0 = freq * 1.37f, .f1 = freq * 1.37f, .attack = 0.0002f, .decay = 0.012f,
                 .amp = amp * 0.35f});
}

/// A heavier click with the thump of parts meeting.
void Clack(Track& t, double at, float freq, float amp, uint32_t seed) {
    Click(t, at, freq, amp, seed);
    Play(t, Note{.start = at, .length = 0.1, .f0 = freq * 0.25f, .f1 = freq * 0.18f, .sweep = 0.03f, .attack = 0.0005f,
                 .decay = 0.025f, .amp = amp * 0.6f});
}

/// Metal sliding on metal: band-passed noise that swells and fades.
void Swish(Track& t, double at, double length, float f0, float f1, float amp, uint32_t seed) {
    Play(t, Hit{.start = at, .length = length, .mode = Filter::Mode::Band, .f0 = f0, .f1 = f1, .q = 1.5f,
                .attack = float(length * 0.4), .decay = float(length * 0.3), .release = 0.01f, .amp = amp, .seed = seed});
}

/// Delayed, darker copies of what is there so far: distance and space.
void Echo(Track& t, double delay, float gain, float cutoff) {
    const size_t shift = t.At(delay);
    for (std::vector<float>* channel : {&t.left, &t.right}) {
        if (channel->empty()) continue;
        const std::vector<float> dry = *channel;
        Filter filter(Filter::Mode::Low, 0.707f, t.rate);
        for (size_t i = shift; i < dry.size(); ++i) (*channel)[i] += filter.Process(dry[i - shift], cutoff) * gain;
    }
}

/// Scales the sound to `peak`. With drive > 0 it is first saturated (tanh): a shot's body comes
/// up to its crack, so shots sound as loud as they should next to steady tones of the same peak.
AudioClipPtr Finish(Track& t, const char* name, float peak, float drive) {
    float most = 0;
    for (float s : t.left) most = std::max(most, std::fabs(s));
    for (float s : t.right) most = std::max(most, std::fabs(s));
    if (drive > 0 && most > 0) {
        const float norm = 1.0f / std::tanh(drive);
        for (std::vector<float>* channel : {&t.left, &t.right})
            for (float& s : *channel) s = std::tanh(drive * s / most) * norm;
        most = 1;
    }
    const float scale = most > 0 ? peak / most : 0.0f;
    if (!t.wrap) {
        // The last 10 ms fade out: effects end in silence whatever their tails did.
        const size_t fade = std::min(t.frames, size_t(t.rate / 100));
        for (size_t i = 0; i < fade; ++i) {
            const float g = float(i) / float(fade);
            t.left[t.frames - 1 - i] *= g;
            if (t.stereo) t.right[t.frames - 1 - i] *= g;
        }
    }
    std::vector<float> samples;
    if (!t.stereo) {
        samples = std::move(t.left);
        for (float& s : samples) s *= scale;
    } else {
        samples.resize(t.frames * 2);
        for (size_t i = 0; i < t.frames; ++i) {
            samples[2 * i] = t.left[i] * scale;
            samples[2 * i + 1] = t.right[i] * scale;
        }
    }
    return AudioClip::FromFloat(name, t.rate, t.stereo ? 2 : 1, std::move(samples));
}

using M = Filter::Mode;

Track PistolShot() {
    Track t(Synth::kEffectRate, 0.45, false);
    Play(t, Hit{.length = 0.1, .mode = M::High, .f0 = 1500, .f1 = 1500, .attack = 0.0003f, .decay = 0.010f, .amp = 1.0f, .seed = 11});
    Play(t, Hit{.length = 0.25, .mode = M::Band, .f0 = 1200, .f1 = 700, .q = 0.9f, .decay = 0.045f, .amp = 0.7f, .seed = 12});
    Play(t, Note{.length = 0.3, .f0 = 180, .f1 = 55, .sweep = 0.07f, .attack = 0.0005f, .decay = 0.055f, .amp = 0.9f});
    Play(t, Hit{.length = 0.45, .mode = M::Low, .f0 = 900, .f1 = 400, .attack = 0.002f, .decay = 0.12f, .amp = 0.25f, .seed = 13});
    return t;
}

Track ShotgunShot() {
    Track t(Synth::kEffectRate, 1.0, false);
    Play(t, Hit{.length = 0.12, .mode = M::High, .f0 = 900, .f1 = 900, .attack = 0.0003f, .decay = 0.018f, .amp = 0.8f, .seed = 21});
    Play(t, Hit{.length = 0.6, .mode = M::Low, .f0 = 3000, .f1 = 600, .q = 0.8f, .attack = 0.0008f, .decay = 0.11f, .amp = 1.0f, .seed = 22});
    Play(t, Note{.length = 0.7, .f0 = 120, .f1 = 38, .sweep = 0.12f, .attack = 0.001f, .decay = 0.17f, .amp = 1.0f});
    Play(t, Hit{.length = 1.0, .mode = M::Low, .f0 = 600, .f1 = 250, .attack = 0.005f, .decay = 0.28f, .amp = 0.35f, .seed = 23});
    return t;
}

Track RifleShot() {
    Track t(Synth::kEffectRate, 0.5, false);
    Play(t, Hit{.length = 0.05, .mode = M::High, .f0 = 2500, .f1 = 2500, .attack = 0.0002f, .decay = 0.006f, .amp = 1.0f, .seed = 31});
    Play(t, Hit{.length = 0.2, .mode = M::Band, .f0 = 900, .f1 = 900, .q = 1.8f, .attack = 0.0004f, .decay = 0.035f, .amp = 0.8f, .seed = 32});
    Play(t, Note{.length = 0.25, .f0 = 220, .f1 = 80, .sweep = 0.04f, .attack = 0.0003f, .decay = 0.045f, .amp = 0.7f});
    Play(t, Note{.length = 0.2, .f0 = 2350, .f1 = 2350, .attack = 0.0003f, .decay = 0.03f, .amp = 0.12f});
    Play(t, Note{.length = 0.2, .f0 = 3170, .f1 = 3170, .attack = 0.0003f, .decay = 0.025f, .amp = 0.10f});
    Play(t, Hit{.length = 0.5, .mode = M::Low, .f0 = 1500, .f1 = 500, .attack = 0.003f, .decay = 0.08f, .amp = 0.25f, .seed = 33});
    return t;
}

Track SmgShot() {
    Track t(Synth::kEffectRate, 0.2, false);
    Play(t, Hit{.length = 0.12, .mode = M::Band, .f0 = 2600, .f1 = 2600, .q = 1.4f, .attack = 0.0002f, .decay = 0.012f, .amp = 1.0f, .seed = 41});
    Play(t, Hit{.length = 0.04, .mode = M::High, .f0 = 4000, .f1 = 4000, .attack = 0.0002f, .decay = 0.004f, .amp = 0.5f, .seed = 42});
    Play(t, Note{.length = 0.1, .f0 = 300, .f1 = 140, .sweep = 0.02f, .attack = 0.0003f, .decay = 0.02f, .amp = 0.45f});
    return t;
}

Track RocketLaunch() {
    Track t(Synth::kEffectRate, 1.6, false);
    Play(t, Note{.length = 0.8, .f0 = 90, .f1 = 32, .sweep = 0.25f, .attack = 0.001f, .decay = 0.25f, .amp = 1.0f});
    Play(t, Hit{.length = 0.3, .mode = M::Low, .f0 = 1400, .f1 = 500, .attack = 0.0008f, .decay = 0.06f, .amp = 0.8f, .seed = 51});
    Play(t, Hit{.start = 0.03, .length = 1.55, .mode = M::Band, .f0 = 500, .f1 = 2600, .q = 1.2f, .attack = 0.12f, .decay = 0.5f,
                .release = 0.05f, .amp = 0.6f, .seed = 52});
    Play(t, Hit{.length = 1.6, .mode = M::Low, .f0 = 180, .f1 = 180, .attack = 0.05f, .decay = 0.6f, .release = 0.05f, .amp = 0.5f, .seed = 53});
    return t;
}

Track PistolReload() {
    Track t(Synth::kEffectRate, 0.85, false);
    Click(t, 0.02, 3200, 0.6f, 101);
    Swish(t, 0.06, 0.12, 1500, 900, 0.25f, 102);
    Clack(t, 0.36, 1500, 0.9f, 103);
    Swish(t, 0.52, 0.08, 2000, 3000, 0.2f, 104);
    Click(t, 0.60, 2600, 0.8f, 105);
    Clack(t, 0.66, 2000, 0.9f, 106);
    return t;
}

Track ShotgunReload() {
    Track t(Synth::kEffectRate, 1.05, false);
    Clack(t, 0.02, 1300, 0.6f, 111);
    Click(t, 0.05, 2400, 0.3f, 112);
    Clack(t, 0.26, 1200, 0.55f, 113);
    Swish(t, 0.46, 0.10, 800, 1400, 0.35f, 114);
    Clack(t, 0.55, 1000, 1.0f, 115);
    Swish(t, 0.64, 0.08, 1400, 900, 0.3f, 116);
    Clack(t, 0.72, 1150, 1.0f, 117);
    return t;
}

Track RifleReload() {
    Track t(Synth::kEffectRate, 1.15, false);
    Click(t, 0.02, 2200, 0.7f, 121);
    Swish(t, 0.06, 0.20, 900, 600, 0.2f, 122);
    Clack(t, 0.42, 1700, 0.8f, 123);
    Click(t, 0.47, 3000, 0.5f, 124);
    Swish(t, 0.70, 0.10, 2500, 3500, 0.25f, 125);
    Click(t, 0.78, 3300, 0.7f, 126);
    Clack(t, 0.88, 2600, 0.9f, 127);
    return t;
}

Track SmgReload() {
    Track t(Synth::kEffectRate, 0.8, false);
    Click(t, 0.01, 2900, 0.6f, 131);
    Clack(t, 0.22, 2400, 0.8f, 132);
    Click(t, 0.25, 3600, 0.4f, 133);
    Swish(t, 0.44, 0.06, 3000, 4000, 0.2f, 134);
    Click(t, 0.50, 3800, 0.8f, 135);
    Clack(t, 0.56, 3200, 0.7f, 136);
    return t;
}

Track RocketReload() {
    Track t(Synth::kEffectRate, 1.3, false);
    Clack(t, 0.02, 700, 1.0f, 141);
    Play(t, Note{.start = 0.02, .length = 0.4, .f0 = 130, .f1 = 90, .sweep = 0.05f, .attack = 0.001f, .decay = 0.12f, .amp = 0.7f});
    Swish(t, 0.20, 0.45, 400, 900, 0.35f, 142);
    Clack(t, 0.75, 1000, 1.0f, 143);
    Play(t, Note{.start = 0.75, .length = 0.45, .f0 = 1400, .f1 = 1400, .attack = 0.0005f, .decay = 0.09f, .amp = 0.25f});
    Click(t, 0.80, 1900, 0.5f, 144);
    return t;
}

Track ReloadPrompt() {
    Track t(Synth::kEffectRate, 0.36, false);
    Play(t, Note{.length = 0.09, .f0 = 1320, .f1 = 1320, .wave = Wave::Square, .attack = 0.003f, .decay = 0.15f, .release = 0.01f, .amp = 0.6f});
    Play(t, Note{.start = 0.14, .length = 0.12, .f0 = 990, .f1 = 990, .wave = Wave::Square, .attack = 0.003f, .decay = 0.15f,
                 .release = 0.015f, .amp = 0.6f});
    return t;
}

Track EnemyShot() {
    Track t(Synth::kEffectRate, 0.9, false);
    Play(t, Hit{.length = 0.25, .mode = M::Low, .f0 = 1600, .f1 = 800, .attack = 0.0008f, .decay = 0.035f, .amp = 0.9f, .seed = 61});
    Play(t, Note{.length = 0.3, .f0 = 140, .f1 = 60, .sweep = 0.06f, .attack = 0.001f, .decay = 0.07f, .amp = 0.6f});
    Play(t, Hit{.length = 0.5, .mode = M::Band, .f0 = 500, .f1 = 500, .q = 0.8f, .attack = 0.002f, .decay = 0.12f, .amp = 0.25f, .seed = 62});
    Echo(t, 0.13, 0.35f, 1200);
    Echo(t, 0.27, 0.18f, 900);
    return t;
}

void Bell(Track& t, double at, float freq, float amp) {
    struct Partial { float ratio, amp, decay; };
    for (Partial p : {Partial{1.0f, 0.6f, 0.5f}, Partial{2.0f, 0.3f, 0.3f}, Partial{2.76f, 0.25f, 0.2f}, Partial{5.4f, 0.12f, 0.09f}})
        Play(t, Note{.start = at, .length = 1.2, .f0 = freq * p.ratio, .f1 = freq * p.ratio, .attack = 0.002f,
                     .decay = p.decay, .release = 0.02f, .amp = amp * p.amp});
}

Track ResultChime() {
    Track t(Synth::kEffectRate, 1.3, false);
    Bell(t, 0.0, 1046.5f, 1.0f);
    Bell(t, 0.09, 1568.0f, 0.8f);
    return t;
}

Track ItemPickup() {
    Track t(Synth::kEffectRate, 0.5, false);
    const float notes[] = {784.0f, 987.8f, 1174.7f, 1568.0f};
    for (int i = 0; i < 4; ++i) {
        const double at = 0.055 * i;
        Play(t, Note{.start = at, .length = 0.22, .f0 = notes[i], .f1 = notes[i], .wave = Wave::Triangle, .attack = 0.002f,
                     .decay = 0.07f, .amp = 0.6f});
        Play(t, Note{.start = at, .length = 0.15, .f0 = notes[i] * 2, .f1 = notes[i] * 2, .attack = 0.002f, .decay = 0.04f, .amp = 0.15f});
    }
    return t;
}

Track FinishSting() {
    Track t(Synth::kEffectRate, 2.8, false);
    Play(t, Note{.length = 1.6, .f0 = 70, .f1 = 30, .sweep = 0.3f, .attack = 0.002f, .decay = 0.6f, .release = 0.05f, .amp = 1.0f});
    Play(t, Hit{.length = 0.8, .mode = M::Low, .f0 = 900, .f1 = 400, .attack = 0.001f, .decay = 0.22f, .amp = 0.6f, .seed = 151});
    // The bullet's flyby, slowed down.
    Play(t, Hit{.start = 0.1, .length = 2.1, .mode = M::Band, .f0 = 2500, .f1 = 400, .q = 1.6f, .attack = 0.9f, .decay = 0.5f,
                .release = 0.1f, .amp = 0.35f, .seed = 152});
    // A beating drone that swells and falls away.
    for (float f : {110.0f, 116.5f, 220.0f})
        Play(t, Note{.length = 2.4, .f0 = f, .f1 = f, .attack = 1.2f, .decay = 0.6f, .release = 0.2f, .amp = f > 200 ? 0.1f : 0.22f});
    Echo(t, 0.3, 0.3f, 1500);
    Echo(t, 0.6, 0.15f, 1000);
    return t;
}

Track Impact() {
    Track t(Synth::kEffectRate, 0.55, false);
    Play(t, Note{.length = 0.5, .f0 = 110, .f1 = 45, .sweep = 0.05f, .attack = 0.0008f, .decay = 0.12f, .amp = 1.0f});
    Play(t, Hit{.length = 0.2, .mode = M::Band, .f0 = 900, .f1 = 900, .q = 1.0f, .attack = 0.0005f, .decay = 0.035f, .amp = 0.7f, .seed = 161});
    Play(t, Hit{.length = 0.03, .mode = M::High, .f0 = 3000, .f1 = 3000, .attack = 0.0002f, .decay = 0.006f, .amp = 0.5f, .seed = 162});
    Click(t, 0.01, 2000, 0.3f, 163);
    return t;
}

Track MusicLoop() {
    constexpr double beat = 60.0 / 128.0;
    Track t(Synth::kMusicRate, 16 * beat, true, true);
    const float roots[4] = {110.0f, 87.31f, 130.81f, 98.0f};  // A F C G
    const float chords[4][3] = {{440.0f, 523.25f, 659.26f}, {349.23f, 440.0f, 523.25f}, {523.25f, 659.26f, 783.99f}, {392.0f, 493.88f, 587.33f}};
    uint32_t seed = 1000;
    for (int bar = 0; bar < 4; ++bar) {
        const double b0 = bar * 4 * beat;
        for (double k : {0.0, 2.0}) {
            Play(t, Note{.start = b0 + k * beat, .length = 0.45, .f0 = 150, .f1 = 45, .sweep = 0.05f, .attack = 0.0005f, .decay = 0.2f,
                         .release = 0.02f, .amp = 1.0f});
        }
        if (bar == 3)
            Play(t, Note{.start = b0 + 3.5 * beat, .length = 0.4, .f0 = 150, .f1 = 45, .sweep = 0.05f, .attack = 0.0005f, .decay = 0.15f,
                         .release = 0.02f, .amp = 0.8f});
        for (double k : {1.0, 3.0}) {
            Play(t, Hit{.start = b0 + k * beat, .length = 0.3, .mode = M::Band, .f0 = 1800, .f1 = 1800, .q = 0.6f, .decay = 0.11f,
                        .release = 0.02f, .amp = 0.55f, .pan = -0.1f, .seed = seed++});
            Play(t, Note{.start = b0 + k * beat, .length = 0.2, .f0 = 200, .f1 = 170, .sweep = 0.05f, .attack = 0.0005f, .decay = 0.06f,
                         .release = 0.02f, .amp = 0.35f, .pan = -0.1f});
        }
        for (int e = 0; e < 8; ++e) {
            const bool off = e % 2 == 1;
            Play(t, Hit{.start = b0 + e * beat / 2, .length = 0.12, .mode = M::High, .f0 = 7500, .f1 = 7500, .decay = off ? 0.05f : 0.025f,
                        .release = 0.02f, .amp = off ? 0.25f : 0.2f, .pan = 0.3f, .seed = seed++});
            const float f = (e == 3 || e == 7) ? roots[bar] * 2 : roots[bar];
            Play(t, Note{.start = b0 + e * beat / 2, .length = beat / 2 * 0.9, .f0 = f, .f1 = f, .wave = Wave::Saw, .attack = 0.003f,
                         .decay = 0.35f, .release = 0.01f, .amp = 0.5f, .cutoff0 = 1100, .cutoff1 = 260});
        }
        const int pattern[4] = {0, 1, 2, 1};
        for (int s = 0; s < 16; ++s) {
            const float f = chords[bar][pattern[s % 4]];
            Play(t, Note{.start = b0 + s * beat / 4, .length = 0.11, .f0 = f, .f1 = f, .wave = Wave::Square, .attack = 0.002f,
                         .decay = 0.08f, .release = 0.01f, .amp = 0.12f, .pan = s % 2 ? 0.5f : -0.5f});
        }
        // The pad runs past the bar; its tail rings into the next one (and from the last into the first).
        for (float f : chords[bar]) {
            for (float detune : {-0.0023f, 0.0023f}) {
                const float pf = f * 0.5f * (1 + detune);
                Play(t, Note{.start = b0, .length = 4 * beat + 0.3, .f0 = pf, .f1 = pf, .wave = Wave::Triangle, .attack = 0.4f,
                             .decay = 1e6f, .release = 0.4f, .amp = 0.08f, .pan = detune < 0 ? -0.7f : 0.7f});
            }
        }
    }
    return t;
}

struct Entry {
    const char* name;
    Track (*make)();
    float peak, drive;
};

constexpr Entry kSounds[] = {
    {"synth/pistol_shot", PistolShot, 0.9f, 3.0f},       {"synth/shotgun_shot", ShotgunShot, 0.95f, 3.5f},
    {"synth/rifle_shot", RifleShot, 0.88f, 3.0f},        {"synth/smg_shot", SmgShot, 0.75f, 2.5f},
    {"synth/rocket_launch", RocketLaunch, 0.95f, 2.0f},  {"synth/pistol_reload", PistolReload, 0.7f, 1.5f},
    {"synth/shotgun_reload", ShotgunReload, 0.7f, 1.5f},    {"synth/rifle_reload", RifleReload, 0.7f, 1.5f},
    {"synth/smg_reload", SmgReload, 0.7f, 1.5f},            {"synth/rocket_reload", RocketReload, 0.75f, 1.5f},
    {"synth/reload_prompt", ReloadPrompt, 0.45f, 0},     {"synth/enemy_shot", EnemyShot, 0.7f, 2.0f},
    {"synth/result_chime", ResultChime, 0.6f, 0},        {"synth/item_pickup", ItemPickup, 0.6f, 0},
    {"synth/finish_sting", FinishSting, 0.95f, 1.5f},    {"synth/impact", Impact, 0.9f, 2.0f},
    {"synth/music_loop", MusicLoop, 0.8f, 0},
};
static_assert(std::size(kSounds) == size_t(Synth::Sound::Count));

}  // namespace

const char* Synth::Name(Sound sound) {
    const auto i = size_t(sound);
    return i < std::size(kSounds) ? kSounds[i].name : "";
}

AudioClipPtr Synth::Make(Sound sound) {
    const auto i = size_t(sound);
    if (i >= std::size(kSounds)) return nullptr;
    Track track = kSounds[i].make();
    return Finish(track, kSounds[i].name, kSounds[i].peak, kSounds[i].drive);
}

}  // namespace engine
