#pragma once
// A small synthesiser for sounds made in code: pitched notes (an oscillator with a pitch glide, an
// envelope and an optional sweeping low-pass), filtered noise hits, echoes, and a finishing pass
// that saturates, takes out DC, scales to a peak and ends in silence. Everything is deterministic:
// noise comes from each hit's own seed, never from the game's random source. A sound is a recipe
// of calls:
//
//   synth::Track t(48000, 0.5, false);
//   Play(t, synth::Note{.length = 0.3, .f0 = 180, .f1 = 55, .sweep = 0.07f, .decay = 0.05f});
//   Play(t, synth::Hit{.length = 0.1, .mode = synth::FilterMode::High, .f0 = 1500, .f1 = 1500});
//   AudioClipPtr clip = Finish(t, "sfx/thump", 0.9f, 3.0f);

#include "engine/audio/AudioClip.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::synth {

enum class Wave { Sine, Triangle, Square, Saw };
enum class FilterMode { Low, Band, High };

/// A sound being built: mono or stereo; a looping track wraps what runs past its end to the start.
struct Track {
    Track(int rate, double seconds, bool stereo, bool wrap = false);

    /// Per-side gains of a pan position: constant power, with the centre at full level on both sides.
    struct Pan {
        float left = 1, right = 1;
    };
    static Pan PanOf(float pan);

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
    size_t At(double seconds) const;

    int rate;
    size_t frames;
    bool stereo, wrap;
    std::vector<float> left, right;
};

/// A pitched note: glides from f0 to f1 over `sweep` seconds; with cutoff0 > 0 it goes through a
/// low-pass whose cutoff moves from cutoff0 to cutoff1 over the note. Times in seconds.
struct Note {
    double start = 0, length = 0.2;
    float f0 = 440, f1 = 440, sweep = 0;
    Wave wave = Wave::Sine;
    float attack = 0.001f, decay = 1e6f, release = 0.004f;
    float amp = 1, pan = 0;
    float cutoff0 = 0, cutoff1 = 0;
};

/// Filtered noise whose cutoff moves from f0 to f1 over the hit.
struct Hit {
    double start = 0, length = 0.2;
    FilterMode mode = FilterMode::Band;
    float f0 = 1000, f1 = 1000, q = 0.707f;
    float attack = 0.0005f, decay = 0.05f, release = 0.004f;
    float amp = 1, pan = 0;
    uint32_t seed = 1;
};

/// Adds the note or the hit to the track.
void Play(Track& track, const Note& note);
void Play(Track& track, const Hit& hit);
/// Delayed, darker copies of what is there so far: distance and space.
void Echo(Track& track, double delay, float gain, float cutoff);
/// The clip of the track scaled to `peak`. With drive > 0 it is first saturated (tanh), which brings
/// a sound's body up to its attack. A track that does not wrap loses its DC offset (a high-pass at
/// 20 Hz) and fades out over its last 10 ms.
AudioClipPtr Finish(Track& track, std::string name, float peak, float drive);

}  // namespace engine::synth
