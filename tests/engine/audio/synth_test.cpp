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
        EXPECT_NEAR(clip->Peak(), 0.5f, 1e-6f);
        EXPECT_EQ(clip->Samples().back(), 0.0f);
    }
}

TEST(Synth, AWrappingTrackCarriesWhatRunsPastItsEndToItsStartAndPanPicksTheSide) {
    for (bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        synth::Track t(kRate, 1.0, true, wrap);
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
    auto hit = [](uint32_t seed, bool echo) {
        synth::Track t(kRate, 0.4, false);
        Play(t, synth::Hit{.length = 0.05, .seed = seed});
        if (echo) Echo(t, 0.2, 0.5f, 2000);
        return Finish(t, "test/hit", 0.9f, 0);
    };
    EXPECT_EQ(hit(7, false)->Samples(), hit(7, false)->Samples());
    EXPECT_NE(hit(7, false)->Samples(), hit(8, false)->Samples());

    EXPECT_EQ(Loudest(*hit(7, false), 0, 0.2, 0.25), 0.0f);
    EXPECT_GT(Loudest(*hit(7, true), 0, 0.2, 0.25), 0.1f);
    EXPECT_EQ(Loudest(*hit(7, true), 0, 0.05, 0.2), 0.0f) << "silence between the sound and its echo";
}
