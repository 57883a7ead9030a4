/*
 * Feeds clips built in memory to SoftwareMixer and compares the interleaved stereo samples it
 * returns with values worked out by hand. Voices start with Play, and time passes only through Mix
 * or Advance, so frame counts stand in for seconds and no audio device or clock is involved. With
 * constant clips the expected output is plain arithmetic: sample times volume times bus gains,
 * summed over the voices and then limited. The last AudioClip checks cover what a clip accepts
 * before a mixer ever sees it.
 */
#include "engine/audio/SoftwareMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::SoftwareMixer;

namespace {

// A constant level makes the expected output the same at every frame, so a check need not know the
// position in the clip. The length counts frames, not samples, hence the multiplication by the
// channel count.
AudioClipPtr Constant(float value, size_t frames, int rate = 48000, int channels = 1) {
    return AudioClip::FromFloat("dc", rate, channels, std::vector<float>(frames * size_t(channels), value));
}

// Output is stereo whatever the clips are, so frame i has its left sample at 2 * i and its right
// one at 2 * i + 1. Each call moves the voices on, so two calls in a row return consecutive
// stretches of sound.
std::vector<float> MixFrames(SoftwareMixer& mixer, size_t frames) {
    std::vector<float> out(frames * 2, 99.0f);  // garbage that Mix must overwrite
    mixer.Mix(out.data(), frames);
    return out;
}

}  // namespace

TEST(SoftwareMixer, SumsPlayingVoicesAndHoldsASumOverFullScaleAtTheLimiterCeiling) {
    constexpr float kTop = SoftwareMixer::kCeiling;
    struct Case { float a, b, volumeB, expected; };
    // The fifth row sums to 0.8 + 0.8 x 0.25 = 1.0 and is still held, while the last, 0.5 + 0.8 x
    // 0.5 = 0.9, must pass unchanged. The ceiling therefore has to lie between 0.9 and 1.0 for
    // this table to hold.
    const Case cases[] = {
        {0.25f, 0.5f, 1.0f, 0.75f},  {0.6f, 0.6f, 1.0f, kTop}, {-0.7f, -0.7f, 1.0f, -kTop},
        {0.9f, -0.4f, 1.0f, 0.5f},   {0.8f, 0.8f, 0.25f, kTop}, {0.5f, 0.8f, 0.5f, 0.9f},
    };
    for (const Case& c : cases) {
        // Each row needs its own mixer: the limiter's gain recovers gradually, so a loud row would
        // still be turning down the next one.
        SoftwareMixer mixer;
        mixer.Play(Constant(c.a, 4800), 1.0f, false);
        mixer.Play(Constant(c.b, 4800), c.volumeB, false);
        const std::vector<float> out = MixFrames(mixer, 256);
        // Frame 0 is checked like the others, so the limiter has to act on the very first loud
        // sample, with no overshoot while it reacts.
        for (float s : out) ASSERT_NEAR(s, c.expected, 1e-6f) << c.a << " + " << c.b << " x " << c.volumeB;
        // The peak is that of the limited output: 0.6 + 0.6 reports the ceiling, not 1.2.
        EXPECT_NEAR(mixer.TakePeak(), std::fabs(c.expected), 1e-6f);
        EXPECT_EQ(mixer.TakePeak(), 0.0f) << "taking the peak resets it";
        EXPECT_NEAR(mixer.TakeLimiterGain(), std::min(1.0f, kTop / std::fabs(c.a + c.b * c.volumeB)), 1e-6f);
    }
}

TEST(SoftwareMixer, LimitsALoudSumWithoutChangingItsShapeAndComesBackToUnityAfterIt) {
    // Two voices of one 250 Hz sine sum to 1.5 for 0.2 s; a third voice, silent until then, goes
    // on at 0.25. A clipped sum would be flat-topped; the limiter scales it as a whole.
    constexpr int kRate = 48000;
    // 0.2 s is 9600 frames, exactly 50 periods of 192 frames. The loud voices thus end, and the
    // quiet one sets in, at a zero crossing without a jump.
    constexpr size_t kLoud = kRate / 5, kAll = kRate;
    constexpr double kPi = 3.14159265358979323846;
    auto sine = [&](size_t i) { return float(std::sin(2 * kPi * 250 * double(i) / kRate)); };
    std::vector<float> loud(kLoud), quiet(kAll, 0.0f);
    for (size_t i = 0; i < kLoud; ++i) loud[i] = 0.75f * sine(i);
    for (size_t i = kLoud; i < kAll; ++i) quiet[i] = 0.25f * sine(i);
    SoftwareMixer mixer(kRate);
    for (int k = 0; k < 2; ++k) mixer.Play(AudioClip::FromFloat("loud", kRate, 1, loud), 1.0f, false);
    mixer.Play(AudioClip::FromFloat("quiet", kRate, 1, quiet), 1.0f, false);
    std::vector<float> out(kAll * 2);
    // One hundred calls fill the second, so the limiter's gain has to carry over from one buffer
    // to the next.
    for (size_t done = 0; done < kAll; done += 480) mixer.Mix(out.data() + 2 * done, 480);  // 10 ms device buffers

    const float top = SoftwareMixer::kCeiling;
    for (float s : out) ASSERT_LE(std::fabs(s), top);
    // The gain has recovered by now, yet the value is still top / 1.5: the mixer reports the
    // lowest gain since the last take, not the current one.
    EXPECT_NEAR(mixer.TakeLimiterGain(), top / 1.5f, 1e-3f);
    // Past the first peak the loud part is the sum scaled by one gain.
    double worst = 0;
    // Frame 48 is a quarter of the 192-frame period, the sine's first peak. Until then the gain is
    // still falling as the wave rises; afterwards it stays at top / 1.5, so 1.5 x sine comes out
    // as top x sine.
    for (size_t i = kRate / 1000; i < kLoud; ++i) worst = std::max(worst, double(std::fabs(out[2 * i] - top * sine(i))));
    EXPECT_LT(worst, 0.005) << "the limited sine keeps its shape";
    // Once the loud voices are gone the gain only rises, and is back at unity within 0.6 s.
    double before = 0;
    // Steps of one full period hit the same peak each time, where the sine is 1, so dividing the
    // output by 0.25 gives the limiter's gain itself.
    for (size_t i = kLoud + 48; i < kAll; i += 192) {  // the quiet sine's peaks
        const double gain = std::fabs(out[2 * i]) / 0.25;
        ASSERT_GE(gain, before - 1e-4) << "frame " << i;
        before = gain;
        if (i > kLoud + size_t(0.6 * kRate)) {
            EXPECT_NEAR(gain, 1.0, 0.01) << "frame " << i;
        }
    }
    // Nothing was mixed since the take above, so this reads the gain as it stands now and shows
    // that the earlier minimum was cleared.
    EXPECT_NEAR(mixer.TakeLimiterGain(), 1.0f, 0.01f);
}

TEST(SoftwareMixer, WritesSilenceWithNothingPlaying) {
    SoftwareMixer mixer;
    for (float s : MixFrames(mixer, 128)) ASSERT_EQ(s, 0.0f);
    EXPECT_EQ(mixer.FramesMixed(), 128u);
}

TEST(SoftwareMixer, SendsMonoToBothSidesAndKeepsStereoSidesApart) {
    SoftwareMixer mixer;
    std::vector<float> stereo;
    for (int i = 0; i < 100; ++i) stereo.insert(stereo.end(), {0.5f, -0.25f});
    mixer.Play(AudioClip::FromFloat("lr", 48000, 2, stereo), 1.0f, false);
    mixer.Play(Constant(0.125f, 100), 1.0f, false);
    const std::vector<float> out = MixFrames(mixer, 50);
    for (size_t i = 0; i < 50; ++i) {
        // Left is 0.5 + 0.125 and right is -0.25 + 0.125: a mono clip reaches both sides at full
        // level, not split between them.
        ASSERT_NEAR(out[2 * i], 0.625f, 1e-6f);
        ASSERT_NEAR(out[2 * i + 1], -0.125f, 1e-6f);
    }
}

TEST(SoftwareMixer, EndsAVoiceAtTheEndOfItsClipAndWrapsALoopingOne) {
    SoftwareMixer mixer;
    const engine::VoiceId once = mixer.Play(Constant(0.5f, 100), 1.0f, false);
    const engine::VoiceId looping = mixer.Play(Constant(0.25f, 100), 1.0f, true);
    // 150 frames put the one-shot's end and the loop's wrap inside a single Mix call, not on a
    // buffer boundary.
    std::vector<float> out = MixFrames(mixer, 150);
    EXPECT_NEAR(out[2 * 99], 0.75f, 1e-6f);
    EXPECT_NEAR(out[2 * 100], 0.25f, 1e-6f) << "the one-shot voice ended after its 100 frames";
    EXPECT_NEAR(out[2 * 149], 0.25f, 1e-6f);
    EXPECT_FALSE(mixer.IsPlaying(once));
    EXPECT_TRUE(mixer.IsPlaying(looping));
    EXPECT_NEAR(mixer.PlaybackTime(looping), 50.0 / 48000, 1e-9) << "150 frames into a 100-frame loop";
}

TEST(SoftwareMixer, ResamplesClipsOfOtherRatesToTheOutputRate) {
    // A rising ramp at 44.1 kHz: 4410 frames are 0.1 s, which at 48 kHz is 4800 output frames.
    // It stays under the limiter's ceiling, which would otherwise bend its top.
    std::vector<float> ramp(4410);
    // Neighbouring ramp samples differ by about 0.0002, twice the tolerance used below, so reading
    // the clip frame just below the wanted position fails; the mixer has to interpolate.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.9f * float(i) / 4410.0f;
    SoftwareMixer mixer(48000);
    const engine::VoiceId voice = mixer.Play(AudioClip::FromFloat("ramp", 44100, 1, ramp), 1.0f, false);
    // One frame short of the full 4800, so the voice must still be playing.
    const std::vector<float> out = MixFrames(mixer, 4799);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    for (size_t i = 0; i < 4799; i += 97) {
        const double clipFrame = double(i) * 44100.0 / 48000.0;
        ASSERT_NEAR(out[2 * i], 0.9 * clipFrame / 4410.0, 1e-4) << "output frame " << i;
    }
    MixFrames(mixer, 3);  // within a frame of the end, whatever the rounding of the step
    EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST(SoftwareMixer, MultipliesBusGainsDownTheChainAndReroutesTheVoicesOfARemovedBus) {
    SoftwareMixer mixer;
    const int master = mixer.AddBus();
    const int effects = mixer.AddBus(master);
    mixer.SetBusGain(master, 0.5f);
    mixer.SetBusGain(effects, 0.5f);
    mixer.SetMasterGain(0.5f);
    mixer.Play(Constant(0.8f, 4800), 1.0f, true, effects);
    // 0.8 x 0.5 (effects) x 0.5 (master bus) x 0.5 (master gain) = 0.1; each removal below takes
    // out one factor and doubles the level. Reading frame 0 also asks for gain and routing changes
    // to apply at once, without a ramp.
    EXPECT_NEAR(MixFrames(mixer, 4)[0], 0.1f, 1e-6f);

    mixer.RemoveBus(master);  // effects now hangs off the master gain directly
    EXPECT_NEAR(MixFrames(mixer, 4)[0], 0.2f, 1e-6f);
    mixer.RemoveBus(effects);  // its voice moves up to the master gain
    EXPECT_NEAR(MixFrames(mixer, 4)[0], 0.4f, 1e-6f);
    EXPECT_EQ(mixer.PlayingCount(), 1u);
}

TEST(SoftwareMixer, TreatsNegativeAndNonFiniteGainsAsSilenceAndKeepsSilentVoicesMoving) {
    const float bad[] = {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    for (float gain : bad) {
        SoftwareMixer mixer;
        const int bus = mixer.AddBus();
        // The bad value goes into both the bus gain and the voice volume. With -1 in both, a plain
        // product would be +1 and the clip would be heard, so each gain has to be made zero before
        // they are multiplied.
        mixer.SetBusGain(bus, gain);
        const engine::VoiceId voice = mixer.Play(Constant(0.5f, 100), gain, false, bus);
        for (float s : MixFrames(mixer, 60)) ASSERT_EQ(s, 0.0f) << gain;
        EXPECT_TRUE(mixer.IsPlaying(voice));
        // 60 + 60 frames run past the 100-frame clip.
        MixFrames(mixer, 60);
        EXPECT_FALSE(mixer.IsPlaying(voice)) << "a silent voice still ends on time";
    }
}

TEST(SoftwareMixer, OldVoiceIdsGoStaleAndAFullMixerRefusesNewVoices) {
    SoftwareMixer mixer(48000, 2);
    const engine::VoiceId a = mixer.Play(Constant(0.1f, 1000), 1.0f, false);
    const engine::VoiceId b = mixer.Play(Constant(0.2f, 1000), 1.0f, false);
    EXPECT_FALSE(mixer.Play(Constant(0.3f, 1000), 1.0f, false)) << "both voices are busy";
    mixer.Stop(a);
    const engine::VoiceId c = mixer.Play(Constant(0.3f, 1000), 1.0f, false);
    ASSERT_TRUE(c);
    EXPECT_EQ(c.index, a.index) << "the freed voice is reused";
    EXPECT_FALSE(mixer.IsPlaying(a));
    mixer.SetVolume(a, 0.0f);  // must not reach the voice's new sound
    mixer.Stop(a);
    EXPECT_TRUE(mixer.IsPlaying(c));
    // b and c give 0.2 + 0.3. Had the stale id reached the reused voice, c would be muted and only
    // 0.2 would remain.
    EXPECT_NEAR(MixFrames(mixer, 1)[0], 0.5f, 1e-6f);
    EXPECT_FALSE(mixer.Play(nullptr, 1.0f, false));
    mixer.StopAll();
    EXPECT_FALSE(mixer.IsPlaying(b));
    EXPECT_EQ(mixer.PlayingCount(), 0u);
}

TEST(AudioClip, ConvertsSixteenBitSamplesAndRefusesFormatsTheMixerDoesNotPlay) {
    const int16_t pcm[] = {0, 16384, -32768, 32767};
    auto clip = AudioClip::FromInt16("pcm", 44100, 2, pcm);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Frames(), 2u);
    // Samples are divided by 32768: 16384 becomes 0.5 and -32768 exactly -1, while 32767 stays
    // just below 1.
    EXPECT_FLOAT_EQ(clip->Samples()[1], 0.5f);
    EXPECT_FLOAT_EQ(clip->Samples()[2], -1.0f);
    EXPECT_FLOAT_EQ(clip->Peak(), 1.0f);

    struct Case { int rate, channels; size_t samples; };
    // Each row breaks one rule: more than two channels, no channels, a rate too low, a rate too
    // high, and three samples that do not fill whole stereo frames.
    const Case refused[] = {{44100, 3, 6}, {44100, 0, 2}, {1000, 1, 2}, {400000, 1, 2}, {48000, 2, 3}};
    for (const Case& c : refused)
        EXPECT_FALSE(AudioClip::FromFloat("bad", c.rate, c.channels, std::vector<float>(c.samples)))
            << c.rate << " Hz, " << c.channels << " channels, " << c.samples << " samples";

    // NaN becomes silence and values beyond full scale are clamped to -1 or 1; such a clip is
    // repaired, not refused.
    auto cleaned = AudioClip::FromFloat("wild", 48000, 1, {std::numeric_limits<float>::quiet_NaN(), 3.0f, -2.0f});
    ASSERT_TRUE(cleaned);
    EXPECT_EQ(cleaned->Samples(), (std::vector<float>{0.0f, 1.0f, -1.0f}));
}

TEST(SoftwareMixer, AStoppedVoiceFadesOutOverFiveMillisecondsInsteadOfStoppingMidWave) {
    const size_t fade = size_t(SoftwareMixer::kStopFadeSeconds * 48000);
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "StopAll" : "Stop");
        SoftwareMixer mixer(48000, 1);
        // The clip has to loop: its 100 frames are shorter than the fade, and a one-shot would
        // fall silent by itself before the fade was over.
        const engine::VoiceId voice = mixer.Play(Constant(0.5f, 100), 1.0f, true);
        MixFrames(mixer, 10);
        if (all) mixer.StopAll();
        else mixer.Stop(voice);
        EXPECT_FALSE(mixer.IsPlaying(voice)) << "the id is stale at once";
        EXPECT_EQ(mixer.PlayingCount(), 0u);
        const std::vector<float> out = MixFrames(mixer, fade + 10);
        EXPECT_NEAR(out[0], 0.5f, 0.5f / float(fade)) << "no step down";
        for (size_t i = 1; i < fade; ++i) {
            ASSERT_LT(out[2 * i], out[2 * (i - 1)]) << "frame " << i;
            // Equal steps mean a straight ramp. Dividing by fade + 1 leaves the last fading frame
            // one step above zero, about 0.002 for 240 frames, with true silence on the frame
            // after.
            ASSERT_NEAR(out[2 * (i - 1)] - out[2 * i], 0.5f / float(fade + 1), 1e-5f) << "frame " << i;
        }
        for (size_t i = fade; i < fade + 10; ++i) ASSERT_EQ(out[2 * i], 0.0f) << "frame " << i;
    }
    // A fading voice gives way to a new sound when no other voice is free, and skipping ahead
    // without mixing ends the fade at once.
    SoftwareMixer mixer(48000, 1);
    // The mixer has one voice, and nothing is mixed after Stop, so that voice is still fading when
    // the next Play asks for it.
    mixer.Stop(mixer.Play(Constant(0.5f, 1000), 1.0f, false));
    const engine::VoiceId next = mixer.Play(Constant(0.25f, 1000), 1.0f, false);
    ASSERT_TRUE(next);
    EXPECT_NEAR(MixFrames(mixer, 1)[0], 0.25f, 1e-6f);
    mixer.Stop(next);
    // Without this skip the next frame would still carry almost the full 0.25 of the fade.
    mixer.Advance(1);
    EXPECT_EQ(MixFrames(mixer, 1)[0], 0.0f);
}
