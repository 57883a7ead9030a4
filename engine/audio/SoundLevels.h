#pragma once
// Levels and colour of rendered sound, for judging a mix by numbers where nobody can listen: peak,
// RMS, the loudest short window, DC offset, the edges, and what the spectrum looks like.

#include "engine/audio/AudioClip.h"

#include <cstddef>
#include <span>

namespace engine {

struct SoundLevels {
    /// Window of the short-term loudness: about what the ear integrates a short sound over.
    static constexpr double kWindowSeconds = 0.05;

    double seconds = 0;
    double peak = 0;        ///< largest |sample| of either side
    double rms = 0;         ///< over the whole sound and both sides
    double loudestRms = 0;  ///< RMS of the loudest kWindowSeconds window: how loud a short sound is heard
    double dc = 0;          ///< mean sample of the side further from 0
    double startLevel = 0;  ///< largest |sample| in the first 0.1 ms: a step out of silence clicks
    double endLevel = 0;    ///< largest |sample| in the last 1 ms: a step into silence clicks
    double centroidHz = 0;  ///< spectral centroid (amplitude-weighted): bright or dark
    double flatness = 0;    ///< spectral flatness, 0 (one pure tone) … 1 (white noise)
    double highShare = 0;   ///< share of the power above 12 kHz, where aliased partials show

    /// dBFS of a level (1.0 = 0 dBFS); silence reads -200.
    static double Decibels(double level);
    double PeakDb() const { return Decibels(peak); }
    double RmsDb() const { return Decibels(rms); }
    double LoudestDb() const { return Decibels(loudestRms); }
    /// Peak over RMS in dB: high for hits, about 3 dB for a steady sine.
    double CrestDb() const { return PeakDb() - RmsDb(); }
};

/// Measures interleaved samples of `channels` sides at `rate` frames per second.
SoundLevels MeasureSound(std::span<const float> samples, int channels, int rate);
SoundLevels MeasureSound(const AudioClip& clip);

}  // namespace engine
