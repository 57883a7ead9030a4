/*
 * Checks MeasureSound against signals whose figures can be derived on paper: sines, noise, a DC
 * offset, a short burst and a tone with hard edges. Samples are generated at 48 kHz, measured once
 * per signal, and the result is compared field by field. Levels have exact targets in decibels
 * relative to full scale, while the spectral figures only have to fall within a range.
 */
#include "engine/audio/SoundLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

using engine::MeasureSound;
using engine::SoundLevels;

namespace {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

std::vector<float> Mono(double seconds, const std::function<double(size_t)>& sample) {
    std::vector<float> s(size_t(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = float(sample(i));
    return s;
}

// Scrambles the frame index with wrapping 32-bit arithmetic and keeps no state, so a given frame
// has the same value in every run. Dividing by 2^32 gives 0 up to 1, which is then stretched to -1
// up to 1.
double Noise(size_t i) {
    uint32_t x = uint32_t(i) * 2654435761u + 12345u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return double(x) / 4294967296.0 * 2 - 1;
}

}  // namespace

TEST(SoundLevels, MeasuresKnownSignals) {
    struct Case {
        const char* what;
        std::vector<float> samples;
        double peakDb, rmsDb, loudestDb, dc, start, centroidLow, centroidHigh, flatLow, flatHigh;
    };
    // The inner lambda outlives the call that makes it, so it has to copy amp and hz.
    const auto sine = [](double amp, double hz) { return [=](size_t i) { return amp * std::sin(2 * kPi * hz * double(i) / kRate); }; };
    // A sine of 0.5 has an RMS of 0.5 / sqrt(2), or -9.03 dB; uniform noise has 0.5 / sqrt(3), or
    // -10.8 dB. The burst fills 1/20 of its second, which takes 13 dB off the overall RMS, yet its
    // loudest stretch stays at -9.03. The DC row's bounds of 0 to 1e9 and 0 to 1 leave its
    // spectrum open.
    const Case cases[] = {
        {"1 kHz sine at half scale", Mono(1.0, sine(0.5, 1000)), -6.02, -9.03, -9.03, 0, 0.2, 950, 1100, 0, 0.01},
        {"white noise", Mono(1.0, [](size_t i) { return 0.5 * Noise(i); }), -6.02, -10.8, -10.8, 0, 0.5, 10000, 14000, 0.4, 1},
        {"a quarter of DC under a sine", Mono(1.0, [&](size_t i) { return 0.25 + sine(0.5, 440)(i); }), -2.5, -7.27, -7.27, 0.25, 0.35, 0, 1e9, 0, 1},
        {"50 ms of sine in a second of silence", Mono(1.0, [&](size_t i) { return i < kRate / 20 ? sine(0.5, 1000)(i) : 0.0; }),
         -6.02, -22.0, -9.03, 0, 0.2, 900, 1500, 0, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SoundLevels m = MeasureSound(c.samples, 1, kRate);
        EXPECT_NEAR(m.seconds, 1.0, 1e-9);
        EXPECT_NEAR(m.PeakDb(), c.peakDb, 0.1);
        EXPECT_NEAR(m.RmsDb(), c.rmsDb, 0.2);
        EXPECT_NEAR(m.LoudestDb(), c.loudestDb, 0.2);
        EXPECT_NEAR(m.dc, c.dc, 0.002);
        EXPECT_LE(m.startLevel, c.start);
        EXPECT_GE(m.centroidHz, c.centroidLow);
        EXPECT_LE(m.centroidHz, c.centroidHigh);
        EXPECT_GE(m.flatness, c.flatLow);
        EXPECT_LE(m.flatness, c.flatHigh);
    }
}

TEST(SoundLevels, TakesBothSidesOfAStereoSoundAndReadsTheEdgesAndTheHighBand) {
    // Left silent, right a 15 kHz tone that starts and stops at full level: clicks at both edges.
    std::vector<float> s;
    // A cosine starts at its maximum, so the first sample is already 0.8; a sine would begin at
    // zero and show no click.
    for (size_t i = 0; i < size_t(kRate / 2); ++i) s.insert(s.end(), {0.0f, float(0.8 * std::cos(2 * kPi * 15000 * double(i) / kRate))});
    const SoundLevels m = MeasureSound(s, 2, kRate);
    EXPECT_NEAR(m.seconds, 0.5, 1e-9);
    EXPECT_NEAR(m.peak, 0.8, 1e-3);
    // One sqrt(2) is the tone's own RMS, the other comes from averaging its energy with the silent
    // side: 0.8 / 2 = 0.4, about -8 dB.
    EXPECT_NEAR(m.RmsDb(), SoundLevels::Decibels(0.8 / std::sqrt(2.0) / std::sqrt(2.0)), 0.1) << "the silent side counts";
    EXPECT_GT(m.startLevel, 0.7);
    EXPECT_GT(m.endLevel, 0.7);
    EXPECT_GT(m.highShare, 0.99);
    // The logarithm of zero is minus infinity, so silence is reported as a finite floor.
    EXPECT_EQ(SoundLevels::Decibels(0), -200.0);
    EXPECT_EQ(MeasureSound({}, 2, kRate).peak, 0.0) << "nothing to measure";
}
