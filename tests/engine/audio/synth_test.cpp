/*
 * Renders short sounds at a low sample rate and inspects the finished clips. A Track is filled by
 * Play with notes or noise hits, Echo may then add a delayed copy, and Finish turns the result
 * into an AudioClip scaled to the requested peak. Anything that changes the sound, or reads the
 * raw track, therefore comes before Finish.
 */
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace synth = engine::synth;

namespace {

constexpr int kRate = 8000;

/// The largest magnitude of channel `ch` over frames [from, to) of an interleaved clip.
float Loudest(const engine::AudioClip& clip, int ch, double from, double to) {
    const auto& s = clip.Samples();
    const size_t step = size_t(clip.Channels());
    float most = 0;
    // Seconds are cut down to whole frames and the end is limited to the clip's length, so a range
    // that lies past the clip yields 0.
    for (size_t f = size_t(from * clip.SampleRate()); f < std::min(clip.Frames(), size_t(to * clip.SampleRate())); ++f)
        most = std::max(most, std::fabs(s[f * step + size_t(ch)]));
    return most;
}

}  // namespace

TEST(Synth, FinishScalesToThePeakWithOrWithoutDriveAndEndsATrackInSilence) {
    for (float drive : {0.0f, 3.0f}) {
        SCOPED_TRACE(drive);
        synth::Track t(kRate, 0.5, false);
        Play(t, synth::Note{.length = 0.5, .f0 = 200, .f1 = 200, .wave = synth::Wave::Saw, .decay = 0.2f});
        engine::AudioClipPtr clip = Finish(t, "test/saw", 0.5f, drive);
        EXPECT_EQ(clip->Name(), "test/saw");
        EXPECT_EQ(clip->SampleRate(), kRate);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->Frames(), size_t(kRate / 2));
        // The peak is met with and without drive, so the scaling has to take account of what drive
        // does to the wave.
        EXPECT_NEAR(clip->Peak(), 0.5f, 1e-6f);
        // The note lasts as long as the track, so Finish has to bring the end to exact zero.
        EXPECT_EQ(clip->Samples().back(), 0.0f);
    }
}

TEST(Synth, AWrappingTrackCarriesWhatRunsPastItsEndToItsStartAndPanPicksTheSide) {
    for (bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        synth::Track t(kRate, 1.0, true, wrap);
        // The note runs from 0.9 to 1.2 s in a track of 1 s: 0.2 s overshoot the end, to be cut
        // off or, when wrapping, mixed in from frame 0.
        Play(t, synth::Note{.start = 0.9, .length = 0.3, .f0 = 300, .f1 = 300, .pan = -1});
        engine::AudioClipPtr clip = Finish(t, "test/tail", 0.8f, 0);
        EXPECT_EQ(clip->Channels(), 2);
        EXPECT_GT(Loudest(*clip, 0, 0.9, 1.0), 0.5f);
        EXPECT_EQ(Loudest(*clip, 1, 0, 1), 0.0f) << "hard left leaves the right side silent";
        if (wrap) {
            EXPECT_GT(Loudest(*clip, 0, 0.0, 0.19), 0.5f) << "the note's last 0.2 s open the loop";
        } else {
            EXPECT_EQ(Loudest(*clip, 0, 0.0, 0.9), 0.0f);
        }
    }
}

TEST(Synth, NoiseRepeatsWithItsSeedAndAnEchoRepeatsTheSoundLater) {
    // Each call renders a new track, so equal samples can only come from equal seeds. The hit
    // fills 0 to 0.05 s and its echo 0.2 to 0.25 s, which sets the windows measured below.
    auto hit = [](uint32_t seed, bool echo) {
        synth::Track t(kRate, 0.4, false);
        Play(t, synth::Hit{.length = 0.05, .seed = seed});
        if (echo) Echo(t, 0.2, 0.5f, 2000);
        return Finish(t, "test/hit", 0.9f, 0);
    };
    EXPECT_EQ(hit(7, false)->Samples(), hit(7, false)->Samples());
    EXPECT_NE(hit(7, false)->Samples(), hit(8, false)->Samples());

    // Silence here is under -60 dBFS: the tail of Finish's DC blocker dies away after the hit.
    EXPECT_LT(Loudest(*hit(7, false), 0, 0.2, 0.25), 1e-3f);
    EXPECT_GT(Loudest(*hit(7, true), 0, 0.2, 0.25), 0.1f);
    EXPECT_LT(Loudest(*hit(7, true), 0, 0.05, 0.2), 1e-3f) << "silence between the sound and its echo";
}

TEST(Synth, FinishTakesTheOffsetOutOfALopsidedSoundButLeavesALoopAlone) {
    // A kick: a low sine that starts on its rising half and dies within a few cycles, so most of
    // its area is on one side of zero.
    for (bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        synth::Track t(kRate, 0.25, false, wrap);
        Play(t, synth::Note{.length = 0.2, .f0 = 40, .f1 = 40, .decay = 0.01f});
        // The offset is summed from the raw track before Finish; the check on it below confirms
        // that the sound really is lopsided, without which a mean near zero would prove nothing.
        double raw = 0;
        for (float s : t.left) raw += s;
        engine::AudioClipPtr clip = Finish(t, "test/kick", 0.9f, 2.0f);
        double mean = 0;
        for (float s : clip->Samples()) mean += s;
        mean /= double(clip->Frames());
        EXPECT_GT(raw / double(t.frames), 0.005) << "the kick leans to one side";
        if (wrap) {
            EXPECT_GT(mean, 0.005) << "a loop keeps its samples, or its ends would not meet";
        } else {
            EXPECT_LT(std::fabs(mean), 1e-4);
        }
        // The peak is exact even where the offset was removed, so scaling has to follow that
        // removal, which itself shifts the peak.
        EXPECT_NEAR(clip->Peak(), 0.9f, 1e-6f);
    }
}
