/*
 * Measures a block of interleaved samples in separate passes: overall levels and offset, the two
 * edges, the loudest short window, then a summed power spectrum. The spectrum is built by an FFT
 * over overlapping blocks and reduced to a centroid, a flatness and a share of high frequencies.
 * Nothing is kept between calls, and input too short or with an unusable format returns all zeros.
 */
#include "engine/audio/SoundLevels.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;

/// In-place radix-2 FFT; the size is a power of two.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Sorts the elements into bit-reversed order, with j counting in mirrored bits: for n = 8,
    // index 1 trades with 4 and 3 with 6. The i < j test swaps each pair once; twice would undo
    // it.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * kPi / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k) {
                // Both inputs are read before either is overwritten, which is what lets the
                // transform work in place.
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

}  // namespace

// The cut-off of 1e-10 is exactly -200 dB, so the scale meets its floor without a jump and log10
// never sees 0. A level of 0.5 reads about -6 dB.
double SoundLevels::Decibels(double level) { return level > 1e-10 ? 20 * std::log10(level) : -200.0; }

SoundLevels MeasureSound(std::span<const float> samples, int channels, int rate) {
    SoundLevels m;
    if (channels < 1 || rate <= 0 || samples.size() < size_t(channels)) return m;
    const auto step = size_t(channels);
    // Whole division drops the samples of an incomplete last frame.
    const size_t frames = samples.size() / step;
    m.seconds = double(frames) / rate;

    double energy = 0;
    std::vector<double> sum(step, 0.0);
    for (size_t f = 0; f < frames; ++f) {
        for (size_t c = 0; c < step; ++c) {
            const double x = samples[f * step + c];
            m.peak = std::max(m.peak, std::fabs(x));
            energy += x * x;
            sum[c] += x;
        }
    }
    m.rms = std::sqrt(energy / double(frames * step));
    // Sides are compared by magnitude but the sign is kept: means of 0.01 and -0.03 give -0.03.
    for (double s : sum) m.dc = std::fabs(s / double(frames)) > std::fabs(m.dc) ? s / double(frames) : m.dc;

    auto largest = [&](size_t from, size_t to) {
        double most = 0;
        for (size_t i = from * step; i < to * step; ++i) most = std::max(most, double(std::fabs(samples[i])));
        return most;
    };
    // At 48000 Hz this looks at 4 frames and the end at 48; low rates still get one frame.
    m.startLevel = largest(0, std::min(frames, std::max<size_t>(1, size_t(rate / 10000))));
    m.endLevel = largest(frames - std::min(frames, std::max<size_t>(1, size_t(rate / 1000))), frames);

    // The loudest window, slid in steps of a fifth of its length.
    const size_t window = std::min(frames, std::max<size_t>(1, size_t(SoundLevels::kWindowSeconds * rate)));
    // At 48000 Hz the window is 2400 frames and the hop 480. A sound shorter than the window is
    // measured once, as a whole.
    const size_t hop = std::max<size_t>(1, window / 5);
    for (size_t from = 0; from + window <= frames; from += hop) {
        double e = 0;
        for (size_t i = from * step; i < (from + window) * step; ++i) e += double(samples[i]) * samples[i];
        m.loudestRms = std::max(m.loudestRms, std::sqrt(e / double(window * step)));
    }

    // The spectrum: Hann windows of 2048 frames of the sides' mean, half overlapping, powers summed.
    constexpr size_t kSize = 2048;
    std::vector<double> power(kSize / 2 + 1, 0.0);
    std::vector<std::complex<double>> buffer(kSize);
    for (size_t from = 0; from < frames; from += kSize / 2) {
        for (size_t i = 0; i < kSize; ++i) {
            double x = 0;
            // Frames past the end count as zero, so short sounds still fill a block.
            if (from + i < frames)
                for (size_t c = 0; c < step; ++c) x += samples[(from + i) * step + c];
            const double hann = 0.5 - 0.5 * std::cos(2 * kPi * double(i) / double(kSize));
            buffer[i] = x / double(step) * hann;
        }
        Fft(buffer);
        for (size_t k = 0; k < power.size(); ++k) power[k] += std::norm(buffer[k]);
        // Stops at the first block that reaches the end: 3000 frames need the blocks at 0 and 1024
        // only.
        if (from + kSize >= frames) break;
    }
    const double binHz = double(rate) / double(kSize);
    double amplitude = 0, weighted = 0, total = 0, high = 0, logSum = 0, linSum = 0;
    size_t flatBins = 0;
    // Bin 0 is left out because a constant offset would pull the centroid down; dc reports it
    // separately.
    for (size_t k = 1; k < power.size(); ++k) {
        const double hz = double(k) * binHz;
        const double a = std::sqrt(power[k]);
        amplitude += a;
        weighted += a * hz;
        total += power[k];
        if (hz > 12000) high += power[k];
        if (hz >= 50 && hz <= 16000) {
            logSum += std::log(power[k] + 1e-30);
            linSum += power[k];
            ++flatBins;
        }
    }
    if (amplitude > 0) m.centroidHz = weighted / amplitude;
    if (total > 0) m.highShare = high / total;
    // Geometric over arithmetic mean of the bin powers: powers of 1 and 4 give 2 / 2.5 = 0.8,
    // equal ones give 1. The tiny term in the logarithm keeps empty bins finite.
    if (flatBins > 0 && linSum > 0) m.flatness = std::exp(logSum / double(flatBins)) / (linSum / double(flatBins));
    return m;
}

SoundLevels MeasureSound(const AudioClip& clip) { return MeasureSound(clip.Samples(), clip.Channels(), clip.SampleRate()); }

}  // namespace engine
