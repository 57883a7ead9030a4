/*
 * Measures the generated game sounds: their level, length, clean edges, repeatability and how well
 * they can be told apart. Describe reduces a clip to a few numbers, and EnvelopeLikeness compares
 * two loudness curves, so the tests can judge differences without listening. One test goes through
 * the clip library, which needs RegisterGameSounds first, while the others build clips directly
 * with GameSounds::Make.
 */
#include "game/services/GameSounds.h"

#include "engine/audio/AudioClipLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using engine::AudioClipPtr;
using game::GameSounds;
using Sound = game::GameSounds::Sound;

namespace {

/// What makes two sounds tell apart: how long they last, how bright they are and how their
/// loudness moves over time.
struct Character {
    double seconds = 0;
    double brightness = 0;         // RMS of the first difference over RMS: rises with pitch and hiss
    std::vector<double> envelope;  // RMS per 10 ms of the left channel
    // The comparison that sets it is strict, so of several equally loud frames the first one
    // counts.
    size_t peakFrame = 0;
};

// Reads the left channel only, by stepping over the interleaved samples. An unfinished window at
// the end adds no envelope value, so up to 10 ms of tail is missing there but still counts in
// brightness.
Character Describe(const engine::AudioClip& clip) {
    Character c;
    c.seconds = clip.Length();
    const auto& s = clip.Samples();
    const size_t step = size_t(clip.Channels());
    // A hundredth of a second in frames, for example 480 at 48000 Hz.
    const size_t window = size_t(clip.SampleRate() / 100);
    double energy = 0, diff = 0, windowEnergy = 0, peak = 0;
    for (size_t f = 0; f < clip.Frames(); ++f) {
        const double x = s[f * step];
        energy += x * x;
        if (f > 0) diff += (x - s[(f - 1) * step]) * (x - s[(f - 1) * step]);
        windowEnergy += x * x;
        if (std::fabs(x) > peak) {
            peak = std::fabs(x);
            c.peakFrame = f;
        }
        if ((f + 1) % window == 0) {
            c.envelope.push_back(std::sqrt(windowEnergy / double(window)));
            windowEnergy = 0;
        }
    }
    // The floor keeps a silent clip from dividing zero by zero, so its brightness comes out as 0.
    c.brightness = std::sqrt(diff / std::max(energy, 1e-12));
    return c;
}

/// Correlation of two loudness curves over the longer one (the shorter padded with silence).
double EnvelopeLikeness(const std::vector<double>& a, const std::vector<double>& b) {
    // The result depends on shape and not on loudness: curves that differ only by a factor give 1.
    // For {1, 1} against {1} the sums are ab = 1, aa = 2 and bb = 1, so the result is 1 / sqrt(2),
    // about 0.71.
    const size_t n = std::max(a.size(), b.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        const double x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    return ab / std::sqrt(std::max(aa * bb, 1e-24));
}

std::vector<Sound> AllSounds() {
    std::vector<Sound> all;
    // Relies on the enumerators running from 0 without gaps and on Count standing last.
    for (int i = 0; i < int(Sound::Count); ++i) all.push_back(Sound(i));
    return all;
}

}  // namespace

TEST(GameSounds, EverySoundIsInTheLibraryByNameAudibleWithinFullScaleAndStartsAndEndsWithoutAClick) {
    game::RegisterGameSounds();
    for (Sound sound : AllSounds()) {
        const std::string name = GameSounds::Name(sound);
        SCOPED_TRACE(name);
        AudioClipPtr clip = engine::AudioClipLibrary::Find(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Name(), name);
        EXPECT_GT(clip->Peak(), 0.15f) << "audible: the quietest is the reload prompt, a quiet interface cue";
        EXPECT_LE(clip->Peak(), 0.96f) << "headroom for several sounds at once";
        EXPECT_GT(clip->Length(), 0.1);
        EXPECT_LT(clip->Length(), sound == Sound::MusicLoop ? 30.0 : 3.0);
        const auto& s = clip->Samples();
        for (float x : s) ASSERT_TRUE(std::isfinite(x));
        if (sound == Sound::MusicLoop) continue;  // a loop's ends meet each other instead
        // The start may be fifty times louder than the end, which leaves room for a sharp attack.
        EXPECT_LT(std::fabs(s.front()), 0.05f);
        EXPECT_LT(std::fabs(s.back()), 1e-3f);
    }
}

TEST(GameSounds, NoTwoSoundsShareTheirCharacter) {
    std::vector<Character> all;
    for (Sound sound : AllSounds()) all.push_back(Describe(*GameSounds::Make(sound)));
    for (size_t i = 0; i < all.size(); ++i) {
        for (size_t j = i + 1; j < all.size(); ++j) {
            const Character &a = all[i], &b = all[j];
            // The logarithm makes the ratio symmetric, so the order of the pair does not matter. A
            // limit of 0.08 means about 8 % difference in length, and the 0.15 below about 16 % in
            // brightness. One differing trait is enough.
            const bool length = std::fabs(std::log(a.seconds / b.seconds)) > 0.08;
            const bool colour = std::fabs(std::log(a.brightness / b.brightness)) > 0.15;
            const bool shape = EnvelopeLikeness(a.envelope, b.envelope) < 0.9;
            EXPECT_TRUE(length || colour || shape)
                << GameSounds::Name(Sound(i)) << " and " << GameSounds::Name(Sound(j)) << " sound alike";
        }
    }
}

TEST(GameSounds, GunShotsHitAtOnceAndTheRapidFireOneIsTheShortest) {
    const Sound shots[] = {Sound::PistolShot, Sound::ShotgunShot, Sound::RifleShot,
                           Sound::SmgShot, Sound::RocketLaunch, Sound::EnemyShot};
    for (Sound shot : shots) {
        AudioClipPtr clip = GameSounds::Make(shot);
        // The loudest frame must fall within the first 10 ms.
        EXPECT_LT(Describe(*clip).peakFrame, size_t(clip->SampleRate() / 100)) << GameSounds::Name(shot);
        if (shot != Sound::SmgShot) {
            EXPECT_LT(GameSounds::Make(Sound::SmgShot)->Length(), clip->Length());
        }
    }
}

TEST(GameSounds, MakesTheSameSamplesEveryTime) {
    // Compares two separate builds sample by sample, so any noise in a sound has to come out
    // identical each time.
    for (Sound sound : {Sound::ShotgunShot, Sound::FinishSting, Sound::MusicLoop})
        EXPECT_EQ(GameSounds::Make(sound)->Samples(), GameSounds::Make(sound)->Samples()) << GameSounds::Name(sound);
}

TEST(GameSounds, TheMusicLoopIsStereoAndItsEndRunsIntoItsStartWithoutAStep) {
    AudioClipPtr music = GameSounds::Make(Sound::MusicLoop);
    ASSERT_TRUE(music);
    EXPECT_EQ(music->Channels(), 2);
    EXPECT_EQ(music->SampleRate(), GameSounds::kMusicRate);
    const auto& s = music->Samples();
    const size_t frames = music->Frames();
    bool sidesDiffer = false;
    // Only reported when the check below fails, to set the step at the seam against those inside
    // the loop.
    double largestStep = 0;
    for (size_t f = 1; f < frames; ++f) {
        sidesDiffer = sidesDiffer || std::fabs(s[2 * f] - s[2 * f + 1]) > 0.01f;
        largestStep = std::max(largestStep, double(std::fabs(s[2 * f] - s[2 * (f - 1)])));
    }
    EXPECT_TRUE(sidesDiffer);
    for (size_t ch = 0; ch < 2; ++ch) {
        // Looping plays frame 0 straight after the last frame, so this jump is what would be heard
        // as a click.
        const double wrap = std::fabs(s[ch] - s[2 * (frames - 1) + ch]);
        EXPECT_LT(wrap, 0.02) << "channel " << ch << " (largest step inside the loop " << largestStep << ")";
    }
}
