/*
 * Synthesises the game's sound effects and its music loop from code. Each recipe function layers
 * filtered noise (Hit) and pitched tones (Note) onto a Track, with small helpers for clicks,
 * clacks and swishes shared by the reloads. The kSounds table ties each recipe to a clip name, a
 * peak level and a drive amount, in the order of GameSounds::Sound. RegisterGameSounds hands the
 * clip library one generator per sound, and a generator calls Make, which runs the recipe and
 * passes the track to Finish. Noise seeds are fixed numbers, so no recipe depends on run-time
 * randomness.
 */
#include "game/services/GameSounds.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/Synth.h"

#include <cstdint>
#include <initializer_list>
#include <iterator>

namespace game {

namespace {

using engine::AudioClipPtr;
using engine::synth::Hit;
using engine::synth::Note;
using engine::synth::Track;
using engine::synth::Wave;
using M = engine::synth::FilterMode;

/// Mechanical click: a narrow noise tick with a short metallic ring.
void Click(Track& t, double at, float freq, float amp, uint32_t seed) {
    // Equal f0 and f1 keep the pitch still; the 4 ms decay is what makes this a tick rather than a
    // hiss.
    Play(t, Hit{.start = at, .length = 0.05, .mode = M::Band, .f0 = freq, .f1 = freq, .q = 2.5f,
                .attack = 0.0002f, .decay = 0.004f, .amp = amp, .seed = seed});
    // The ring sits at 1.37 times the tick, a ratio outside the harmonic series, which gives it a
    // metallic colour. A 3200 Hz click rings at 4384 Hz, at about a third of the level.
    Play(t, Note{.start = at, .length = 0.06, .f0 = freq * 1.37f, .f1 = freq * 1.37f, .attack = 0.0002f, .decay = 0.012f,
                 .amp = amp * 0.35f});
}

/// A heavier click with the thump of parts meeting.
void Clack(Track& t, double at, float freq, float amp, uint32_t seed) {
    Click(t, at, freq, amp, seed);
    // The thump is tuned from the click, so one frequency sets the weight of the whole part: at
    // 1500 Hz it falls from 375 to 270 Hz.
    Play(t, Note{.start = at, .length = 0.1, .f0 = freq * 0.25f, .f1 = freq * 0.18f, .sweep = 0.03f, .attack = 0.0005f,
                 .decay = 0.025f, .amp = amp * 0.6f});
}

/// Metal sliding on metal: band-passed noise that swells and fades.
void Swish(Track& t, double at, double length, float f0, float f1, float amp, uint32_t seed) {
    // The envelope scales with the length, so short and long slides keep the same shape: a 0.12 s
    // swish swells for 0.048 s and decays over 0.036 s.
    Play(t, Hit{.start = at, .length = length, .mode = M::Band, .f0 = f0, .f1 = f1, .q = 1.5f,
                .attack = float(length * 0.4), .decay = float(length * 0.3), .release = 0.01f, .amp = amp, .seed = seed});
}

// The four layers are a high crack, a band-passed body, a falling thump and a quiet low tail. The
// other gun shots vary this scheme with their own pitches and decays.
Track PistolShot() {
    Track t(GameSounds::kEffectRate, 0.45, false);
    Play(t, Hit{.length = 0.1, .mode = M::High, .f0 = 1500, .f1 = 1500, .attack = 0.0003f, .decay = 0.010f, .amp = 1.0f, .seed = 11});
    Play(t, Hit{.length = 0.25, .mode = M::Band, .f0 = 1200, .f1 = 700, .q = 0.9f, .decay = 0.045f, .amp = 0.7f, .seed = 12});
    Play(t, Note{.length = 0.3, .f0 = 180, .f1 = 55, .sweep = 0.07f, .attack = 0.0005f, .decay = 0.055f, .amp = 0.9f});
    Play(t, Hit{.length = 0.45, .mode = M::Low, .f0 = 900, .f1 = 400, .attack = 0.002f, .decay = 0.12f, .amp = 0.25f, .seed = 13});
    return t;
}

Track ShotgunShot() {
    Track t(GameSounds::kEffectRate, 1.0, false);
    Play(t, Hit{.length = 0.12, .mode = M::High, .f0 = 900, .f1 = 900, .attack = 0.0003f, .decay = 0.018f, .amp = 0.8f, .seed = 21});
    Play(t, Hit{.length = 0.6, .mode = M::Low, .f0 = 3000, .f1 = 600, .q = 0.8f, .attack = 0.0008f, .decay = 0.11f, .amp = 1.0f, .seed = 22});
    // The thump drops lower and lasts about three times as long as the pistol's, 38 Hz and a 0.17
    // s decay against 55 Hz and 0.055 s, which makes the shot heavier.
    Play(t, Note{.length = 0.7, .f0 = 120, .f1 = 38, .sweep = 0.12f, .attack = 0.001f, .decay = 0.17f, .amp = 1.0f});
    Play(t, Hit{.length = 1.0, .mode = M::Low, .f0 = 600, .f1 = 250, .attack = 0.005f, .decay = 0.28f, .amp = 0.35f, .seed = 23});
    return t;
}

Track RifleShot() {
    Track t(GameSounds::kEffectRate, 0.5, false);
    Play(t, Hit{.length = 0.05, .mode = M::High, .f0 = 2500, .f1 = 2500, .attack = 0.0002f, .decay = 0.006f, .amp = 1.0f, .seed = 31});
    Play(t, Hit{.length = 0.2, .mode = M::Band, .f0 = 900, .f1 = 900, .q = 1.8f, .attack = 0.0004f, .decay = 0.035f, .amp = 0.8f, .seed = 32});
    Play(t, Note{.length = 0.25, .f0 = 220, .f1 = 80, .sweep = 0.04f, .attack = 0.0003f, .decay = 0.045f, .amp = 0.7f});
    // This tone and the next, at 2350 and 3170 Hz, are not in a simple ratio, so they read as
    // ringing metal and not as a chord. They stay quiet under the crack.
    Play(t, Note{.length = 0.2, .f0 = 2350, .f1 = 2350, .attack = 0.0003f, .decay = 0.03f, .amp = 0.12f});
    Play(t, Note{.length = 0.2, .f0 = 3170, .f1 = 3170, .attack = 0.0003f, .decay = 0.025f, .amp = 0.10f});
    Play(t, Hit{.length = 0.5, .mode = M::Low, .f0 = 1500, .f1 = 500, .attack = 0.003f, .decay = 0.08f, .amp = 0.25f, .seed = 33});
    return t;
}

Track SmgShot() {
    // The layers end by 0.12 s, well inside the 0.2 s track, and there is no long low tail as in
    // the other shots.
    Track t(GameSounds::kEffectRate, 0.2, false);
    Play(t, Hit{.length = 0.12, .mode = M::Band, .f0 = 2600, .f1 = 2600, .q = 1.4f, .attack = 0.0002f, .decay = 0.012f, .amp = 1.0f, .seed = 41});
    Play(t, Hit{.length = 0.04, .mode = M::High, .f0 = 4000, .f1 = 4000, .attack = 0.0002f, .decay = 0.004f, .amp = 0.5f, .seed = 42});
    Play(t, Note{.length = 0.1, .f0 = 300, .f1 = 140, .sweep = 0.02f, .attack = 0.0003f, .decay = 0.02f, .amp = 0.45f});
    return t;
}

Track RocketLaunch() {
    Track t(GameSounds::kEffectRate, 1.6, false);
    Play(t, Note{.length = 0.8, .f0 = 90, .f1 = 32, .sweep = 0.25f, .attack = 0.001f, .decay = 0.25f, .amp = 1.0f});
    Play(t, Hit{.length = 0.3, .mode = M::Low, .f0 = 1400, .f1 = 500, .attack = 0.0008f, .decay = 0.06f, .amp = 0.8f, .seed = 51});
    // The rocket's rush: the band climbs from 500 to 2600 Hz after the initial blast. It starts at
    // 0.03 s and runs 1.55 s, ending just inside the 1.6 s track.
    Play(t, Hit{.start = 0.03, .length = 1.55, .mode = M::Band, .f0 = 500, .f1 = 2600, .q = 1.2f, .attack = 0.12f, .decay = 0.5f,
                .release = 0.05f, .amp = 0.6f, .seed = 52});
    Play(t, Hit{.length = 1.6, .mode = M::Low, .f0 = 180, .f1 = 180, .attack = 0.05f, .decay = 0.6f, .release = 0.05f, .amp = 0.5f, .seed = 53});
    return t;
}

/// One sound of a weapon's handling: the parts of a reload.
struct Handling {
    // Selects the helper Handle calls for the part.
    enum Kind { kClick, kClack, kSwish } kind;
    double at;
    float freq, amp;
    uint32_t seed;
    /// A swish's length and the frequency it slides to.
    double length = 0;
    // Clicks and clacks ignore both this and `length`, so their rows leave them out.
    float freqTo = 0;
};

// Builds a reload from timed parts. `length` is the whole track in seconds and should reach past
// the last part: the pistol's final clack at 0.66 s lasts 0.1 s, within 0.85.
Track Handle(double length, std::initializer_list<Handling> parts) {
    Track t(GameSounds::kEffectRate, length, false);
    for (const Handling& h : parts) {
        switch (h.kind) {
            case Handling::kClick: Click(t, h.at, h.freq, h.amp, h.seed); break;
            case Handling::kClack: Clack(t, h.at, h.freq, h.amp, h.seed); break;
            case Handling::kSwish: Swish(t, h.at, h.length, h.freq, h.freqTo, h.amp, h.seed); break;
        }
    }
    return t;
}

// Short names, so that the rows below stay readable.
constexpr auto kClick = Handling::kClick, kClack = Handling::kClack, kSwish = Handling::kSwish;

// A row gives kind, start, frequency, level and seed; a swish adds its length and end frequency.
// The second row starts at 0.06 s and slides from 1500 to 900 Hz over 0.12 s.
Track PistolReload() {
    return Handle(0.85, {{kClick, 0.02, 3200, 0.6f, 101},
                         {kSwish, 0.06, 1500, 0.25f, 102, 0.12, 900},
                         {kClack, 0.36, 1500, 0.9f, 103},
                         {kSwish, 0.52, 2000, 0.2f, 104, 0.08, 3000},
                         {kClick, 0.60, 2600, 0.8f, 105},
                         {kClack, 0.66, 2000, 0.9f, 106}});
}

// The last four parts are the pump: a rising swish into a clack, then a falling one that ends at
// 0.72 s, exactly where the final clack lands. Moving one of them means moving its partner.
Track ShotgunReload() {
    return Handle(1.05, {{kClack, 0.02, 1300, 0.6f, 111},
                         {kClick, 0.05, 2400, 0.3f, 112},
                         {kClack, 0.26, 1200, 0.55f, 113},
                         {kSwish, 0.46, 800, 0.35f, 114, 0.10, 1400},
                         {kClack, 0.55, 1000, 1.0f, 115},
                         {kSwish, 0.64, 1400, 0.3f, 116, 0.08, 900},
                         {kClack, 0.72, 1150, 1.0f, 117}});
}

// Parts close together are heard as one action: the clack at 0.42 s and the click at 0.47 s, then
// the swish from 0.70 to 0.80 s with a click inside it.
Track RifleReload() {
    return Handle(1.15, {{kClick, 0.02, 2200, 0.7f, 121},
                         {kSwish, 0.06, 900, 0.2f, 122, 0.20, 600},
                         {kClack, 0.42, 1700, 0.8f, 123},
                         {kClick, 0.47, 3000, 0.5f, 124},
                         {kSwish, 0.70, 2500, 0.25f, 125, 0.10, 3500},
                         {kClick, 0.78, 3300, 0.7f, 126},
                         {kClack, 0.88, 2600, 0.9f, 127}});
}

Track SmgReload() {
    return Handle(0.8, {{kClick, 0.01, 2900, 0.6f, 131},
                        {kClack, 0.22, 2400, 0.8f, 132},
                        {kClick, 0.25, 3600, 0.4f, 133},
                        {kSwish, 0.44, 3000, 0.2f, 134, 0.06, 4000},
                        {kClick, 0.50, 3800, 0.8f, 135},
                        {kClack, 0.56, 3200, 0.7f, 136}});
}

// Uses Handle for the moving parts, then adds two tones to the same track.
Track RocketReload() {
    Track t = Handle(1.3, {{kClack, 0.02, 700, 1.0f, 141},
                           {kSwish, 0.20, 400, 0.35f, 142, 0.45, 900},
                           {kClack, 0.75, 1000, 1.0f, 143},
                           {kClick, 0.80, 1900, 0.5f, 144}});
    // The tube's hollow knock and ring.
    Play(t, Note{.start = 0.02, .length = 0.4, .f0 = 130, .f1 = 90, .sweep = 0.05f, .attack = 0.001f, .decay = 0.12f, .amp = 0.7f});
    // Starts with the clack at 0.75 s, so the two are heard as one blow; a change to either time
    // needs the other changed as well.
    Play(t, Note{.start = 0.75, .length = 0.45, .f0 = 1400, .f1 = 1400, .attack = 0.0005f, .decay = 0.09f, .amp = 0.25f});
    return t;
}

// Two square-wave beeps, the second a fourth lower (1320 to 990 Hz). The first ends at 0.09 s and
// the next starts at 0.14 s, leaving a gap that keeps them distinct.
Track ReloadPrompt() {
    Track t(GameSounds::kEffectRate, 0.36, false);
    Play(t, Note{.length = 0.09, .f0 = 1320, .f1 = 1320, .wave = Wave::Square, .attack = 0.003f, .decay = 0.15f, .release = 0.01f, .amp = 0.6f});
    Play(t, Note{.start = 0.14, .length = 0.12, .f0 = 990, .f1 = 990, .wave = Wave::Square, .attack = 0.003f, .decay = 0.15f,
                 .release = 0.015f, .amp = 0.6f});
    return t;
}

Track EnemyShot() {
    Track t(GameSounds::kEffectRate, 0.9, false);
    Play(t, Hit{.length = 0.25, .mode = M::Low, .f0 = 1600, .f1 = 800, .attack = 0.0008f, .decay = 0.035f, .amp = 0.9f, .seed = 61});
    Play(t, Note{.length = 0.3, .f0 = 140, .f1 = 60, .sweep = 0.06f, .attack = 0.001f, .decay = 0.07f, .amp = 0.6f});
    Play(t, Hit{.length = 0.5, .mode = M::Band, .f0 = 500, .f1 = 500, .q = 0.8f, .attack = 0.002f, .decay = 0.12f, .amp = 0.25f, .seed = 62});
    // The echoes come after the layers are in the track, at 0.13 and 0.27 s with falling level,
    // and make the shot seem distant.
    Echo(t, 0.13, 0.35f, 1200);
    Echo(t, 0.27, 0.18f, 900);
    return t;
}

// Adds one struck bell: four partials over the base note, the upper ones quieter and quicker to
// die. The 2.76 and 5.4 ratios are not whole numbers, which makes it a bell and not an organ tone;
// at 1046.5 Hz the third partial is about 2888 Hz.
void Bell(Track& t, double at, float freq, float amp) {
    struct Partial { float ratio, amp, decay; };
    for (Partial p : {Partial{1.0f, 0.6f, 0.5f}, Partial{2.0f, 0.3f, 0.3f}, Partial{2.76f, 0.25f, 0.2f}, Partial{5.4f, 0.12f, 0.09f}})
        Play(t, Note{.start = at, .length = 1.2, .f0 = freq * p.ratio, .f1 = freq * p.ratio, .attack = 0.002f,
                     .decay = p.decay, .release = 0.02f, .amp = amp * p.amp});
}

// Two bells a fifth apart, C then G. The second starts at 0.09 s and lasts 1.2 s, so it ends at
// 1.29 s, just within the track.
Track ResultChime() {
    Track t(GameSounds::kEffectRate, 1.3, false);
    Bell(t, 0.0, 1046.5f, 1.0f);
    Bell(t, 0.09, 1568.0f, 0.8f);
    return t;
}

Track ItemPickup() {
    Track t(GameSounds::kEffectRate, 0.5, false);
    // A rising G major arpeggio: G, B, D and the G above.
    const float notes[] = {784.0f, 987.8f, 1174.7f, 1568.0f};
    for (int i = 0; i < 4; ++i) {
        // The notes start 55 ms apart but last 220 ms, so they overlap; the last begins at 0.165 s
        // and ends at 0.385 s.
        const double at = 0.055 * i;
        Play(t, Note{.start = at, .length = 0.22, .f0 = notes[i], .f1 = notes[i], .wave = Wave::Triangle, .attack = 0.002f,
                     .decay = 0.07f, .amp = 0.6f});
        // A faint sine-like octave above each note adds sparkle and fades sooner than the note
        // itself.
        Play(t, Note{.start = at, .length = 0.15, .f0 = notes[i] * 2, .f1 = notes[i] * 2, .attack = 0.002f, .decay = 0.04f, .amp = 0.15f});
    }
    return t;
}

// A deep falling boom under a long flyby and a drone. The drone's 110 and 116.5 Hz tones beat
// about 6.5 times a second, which gives the unease; the 220 Hz one is kept at less than half their
// level.
Track FinishSting() {
    Track t(GameSounds::kEffectRate, 2.8, false);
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
    Track t(GameSounds::kEffectRate, 0.55, false);
    Play(t, Note{.length = 0.5, .f0 = 110, .f1 = 45, .sweep = 0.05f, .attack = 0.0008f, .decay = 0.12f, .amp = 1.0f});
    Play(t, Hit{.length = 0.2, .mode = M::Band, .f0 = 900, .f1 = 900, .q = 1.0f, .attack = 0.0005f, .decay = 0.035f, .amp = 0.7f, .seed = 161});
    Play(t, Hit{.length = 0.03, .mode = M::High, .f0 = 3000, .f1 = 3000, .attack = 0.0002f, .decay = 0.006f, .amp = 0.5f, .seed = 162});
    // Placed 10 ms after the hit, so it is heard as a separate detail and not lost in the first
    // crack.
    Click(t, 0.01, 2000, 0.3f, 163);
    return t;
}

Track MusicLoop() {
    // At 128 beats a minute a beat lasts 0.46875 s, so the 16 beats of the loop take 7.5 s. The
    // times below derive from this value; some note lengths are fixed in seconds and would not
    // follow a tempo change.
    constexpr double beat = 60.0 / 128.0;
    Track t(GameSounds::kMusicRate, 16 * beat, true, true);
    const float roots[4] = {110.0f, 87.31f, 130.81f, 98.0f};  // A F C G
    // Root, third and fifth for each bar: A minor, F, C and G major. Row and root share the bar
    // index.
    const float chords[4][3] = {{440.0f, 523.25f, 659.26f}, {349.23f, 440.0f, 523.25f}, {523.25f, 659.26f, 783.99f}, {392.0f, 493.88f, 587.33f}};
    // Each noise hit takes the next number, ten per bar, so repeated hits do not share one seed.
    // Adding or reordering hits shifts the seeds of the later ones.
    uint32_t seed = 1000;
    for (int bar = 0; bar < 4; ++bar) {
        const double b0 = bar * 4 * beat;
        // Kick drum on the first and third beats.
        for (double k : {0.0, 2.0}) {
            Play(t, Note{.start = b0 + k * beat, .length = 0.45, .f0 = 150, .f1 = 45, .sweep = 0.05f, .attack = 0.0005f, .decay = 0.2f,
                         .release = 0.02f, .amp = 1.0f});
        }
        // An extra kick half a beat before the loop restarts, at 15.5 beats or about 7.27 s. Its
        // 0.4 s run past the 7.5 s end, like the pad's tail.
        if (bar == 3)
            Play(t, Note{.start = b0 + 3.5 * beat, .length = 0.4, .f0 = 150, .f1 = 45, .sweep = 0.05f, .attack = 0.0005f, .decay = 0.15f,
                         .release = 0.02f, .amp = 0.8f});
        // Snare on the second and fourth beats: a noise burst, with a short tone below it for
        // body.
        for (double k : {1.0, 3.0}) {
            Play(t, Hit{.start = b0 + k * beat, .length = 0.3, .mode = M::Band, .f0 = 1800, .f1 = 1800, .q = 0.6f, .decay = 0.11f,
                        .release = 0.02f, .amp = 0.55f, .pan = -0.1f, .seed = seed++});
            Play(t, Note{.start = b0 + k * beat, .length = 0.2, .f0 = 200, .f1 = 170, .sweep = 0.05f, .attack = 0.0005f, .decay = 0.06f,
                         .release = 0.02f, .amp = 0.35f, .pan = -0.1f});
        }
        for (int e = 0; e < 8; ++e) {
            // Off-beat hats decay for twice as long and slightly louder, which gives the rhythm
            // its swing between the kicks.
            const bool off = e % 2 == 1;
            Play(t, Hit{.start = b0 + e * beat / 2, .length = 0.12, .mode = M::High, .f0 = 7500, .f1 = 7500, .decay = off ? 0.05f : 0.025f,
                        .release = 0.02f, .amp = off ? 0.25f : 0.2f, .pan = 0.3f, .seed = seed++});
            // The bass repeats the root in eighth notes and jumps an octave on the fourth and
            // eighth, so the A bar goes 110, 110, 110, 220 twice.
            const float f = (e == 3 || e == 7) ? roots[bar] * 2 : roots[bar];
            // Nine tenths of an eighth note, about 0.21 s, leaves a small gap so that repeated
            // notes stay separate.
            Play(t, Note{.start = b0 + e * beat / 2, .length = beat / 2 * 0.9, .f0 = f, .f1 = f, .wave = Wave::Saw, .attack = 0.003f,
                         .decay = 0.35f, .release = 0.01f, .amp = 0.5f, .cutoff0 = 1100, .cutoff1 = 260});
        }
        // Walks the chord up and back: root, third, fifth, third, four times a bar. A sixteenth
        // lasts about 0.117 s and the note 0.11 s, so neighbours do not overlap while they
        // alternate between the two sides.
        const int pattern[4] = {0, 1, 2, 1};
        for (int s = 0; s < 16; ++s) {
            const float f = chords[bar][pattern[s % 4]];
            Play(t, Note{.start = b0 + s * beat / 4, .length = 0.11, .f0 = f, .f1 = f, .wave = Wave::Square, .attack = 0.002f,
                         .decay = 0.08f, .release = 0.01f, .amp = 0.12f, .pan = s % 2 ? 0.5f : -0.5f});
        }
        // The pad runs past the bar; its tail rings into the next one (and from the last into the first).
        for (float f : chords[bar]) {
            for (float detune : {-0.0023f, 0.0023f}) {
                // Halving puts the pad an octave below the arpeggio. The two copies differ
                // slightly, about 219.5 and 220.5 Hz for the A, so they drift against each other
                // about once a second, one on each side.
                const float pf = f * 0.5f * (1 + detune);
                // A decay of a million seconds is in effect none, so the level holds steady
                // between the 0.4 s attack and the 0.4 s release.
                Play(t, Note{.start = b0, .length = 4 * beat + 0.3, .f0 = pf, .f1 = pf, .wave = Wave::Triangle, .attack = 0.4f,
                             .decay = 1e6f, .release = 0.4f, .amp = 0.08f, .pan = detune < 0 ? -0.7f : 0.7f});
            }
        }
    }
    return t;
}

// Shots are driven into saturation before scaling to their peak: their body comes up to the crack,
// so they sound as loud as they should next to steady tones of the same peak.
struct Entry {
    // The clip is registered under this name and finished with it, so both uses agree.
    const char* name;
    Track (*make)();
    // Both are handed to Finish; the chimes, the prompt, the pickup and the music have a drive of
    // 0.
    float peak, drive;
};

// Peaks set the mix (measured in docs/sound.md): the player's guns loudest, then hits and the
// distant enemy shots, then handling, then the interface cues; the music well under all of them.
constexpr Entry kSounds[] = {
    {"synth/pistol_shot", PistolShot, 0.9f, 3.0f},       {"synth/shotgun_shot", ShotgunShot, 0.95f, 3.5f},
    {"synth/rifle_shot", RifleShot, 0.88f, 3.0f},        {"synth/smg_shot", SmgShot, 0.95f, 4.0f},
    {"synth/rocket_launch", RocketLaunch, 0.95f, 2.0f},  {"synth/pistol_reload", PistolReload, 0.7f, 1.5f},
    {"synth/shotgun_reload", ShotgunReload, 0.7f, 1.5f}, {"synth/rifle_reload", RifleReload, 0.7f, 1.5f},
    {"synth/smg_reload", SmgReload, 0.7f, 1.5f},         {"synth/rocket_reload", RocketReload, 0.5f, 1.5f},
    {"synth/reload_prompt", ReloadPrompt, 0.2f, 0},      {"synth/enemy_shot", EnemyShot, 0.5f, 2.0f},
    {"synth/result_chime", ResultChime, 0.45f, 0},       {"synth/item_pickup", ItemPickup, 0.5f, 0},
    {"synth/finish_sting", FinishSting, 0.75f, 1.5f},    {"synth/impact", Impact, 0.6f, 2.0f},
    {"synth/music_loop", MusicLoop, 0.5f, 0},
};
// Catches a missing or extra row when the enum changes, but not two rows in the wrong order, which
// would give sounds each other's names and recipes.
static_assert(std::size(kSounds) == size_t(GameSounds::Sound::Count));

}  // namespace

const char* GameSounds::Name(Sound sound) {
    // A negative value becomes a very large size_t, so the one upper bound covers both ends;
    // outside the table the name is empty.
    const auto i = size_t(sound);
    return i < std::size(kSounds) ? kSounds[i].name : "";
}

AudioClipPtr GameSounds::Make(Sound sound) {
    const auto i = size_t(sound);
    if (i >= std::size(kSounds)) return nullptr;
    // Renders afresh on each call; nothing is cached here.
    Track track = kSounds[i].make();
    return Finish(track, kSounds[i].name, kSounds[i].peak, kSounds[i].drive);
}

void RegisterGameSounds() {
    for (int i = 0; i < int(GameSounds::Sound::Count); ++i) {
        const auto sound = GameSounds::Sound(i);
        // The lambda keeps just the enum value, by copy, since the loop variable is gone when it
        // runs. Registering renders nothing itself: the recipe runs when the generator is called.
        engine::AudioClipLibrary::AddGenerator(GameSounds::Name(sound), [sound] { return GameSounds::Make(sound); });
    }
}

}  // namespace game
