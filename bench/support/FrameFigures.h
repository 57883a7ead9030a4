#pragma once
// The figures of a whole-game benchmark's measured frames: step times, and heap allocations of the
// steady frames apart from those that made objects (the pool growing) or changed the stage.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

/// Step times and allocations of measured frames, steady ones apart from those that grew the pool.
struct FrameFigures {
    std::vector<double> micros;
    long long steadyAllocations = 0, growthAllocations = 0, stageAllocations = 0;
    int steadyFrames = 0, growthFrames = 0, stageFrames = 0;
    /// The frame with the most allocations among the steady ones.
    long long worstSteadyAllocations = 0;

    void Add(double us, long long made, bool poolGrew, bool stageChanged = false) {
        micros.push_back(us);
        if (stageChanged) {
            stageAllocations += made;
            ++stageFrames;
        } else if (poolGrew) {
            growthAllocations += made;
            ++growthFrames;
        } else {
            steadyAllocations += made;
            worstSteadyAllocations = std::max(worstSteadyAllocations, made);
            ++steadyFrames;
        }
    }
    void Report(benchmark::State& state, const char* what) {
        std::sort(micros.begin(), micros.end());
        const double median = micros.empty() ? 0 : micros[micros.size() / 2], worst = micros.empty() ? 0 : micros.back();
        const double perFrame = steadyFrames ? double(steadyAllocations) / steadyFrames : 0;
        state.counters["median_us"] = median;
        state.counters["worst_us"] = worst;
        state.counters["allocs_per_steady_frame"] = perFrame;
        state.counters["pool_growth_frames"] = growthFrames;
        std::printf("%s: step median %.1f us, worst %.1f us over %zu frames; %.3f allocations a frame over %d steady "
                    "frames (at most %lld in one); %d frames made objects (%lld allocations); %d stage-change frames "
                    "(%lld allocations)\n",
                    what, median, worst, micros.size(), perFrame, steadyFrames, worstSteadyAllocations, growthFrames,
                    growthAllocations, stageFrames, stageAllocations);
    }
};

}  // namespace bench
