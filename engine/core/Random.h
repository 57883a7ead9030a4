#pragma once
// The one seedable source of randomness: a headless run with a seed replays exactly.

#include <cstdint>
#include <random>
#include <string>

namespace engine {

/// One engine's generator (see internal/RunState.h). A new engine starts at the seed last given outside any
/// engine, so each run replays the same numbers whatever runs came before it.
struct RandomState {
    static constexpr uint64_t kDefaultSeed = 20261223;
    uint64_t seed = kDefaultSeed;
    std::mt19937_64 generator{kDefaultSeed};
};

class Random {
public:
    /// Restarts the running engine's sequence; with no engine, sets the seed new engines start at.
    static void Seed(uint64_t seed);
    /// Integer in the half-open range [min, max); returns min when the range is empty.
    static int Range(int min, int max);
    /// Float in the closed range [min, max].
    static float Range(float min, float max);
    /// Float in [0, 1].
    static float Value();
    /// A random GUID in its standard 36-character lowercase text form (version 4).
    static std::string Guid();
    static std::mt19937_64& Generator() { return (state_ ? *state_ : Defaults()).generator; }

private:
    friend struct RunState;
    static RandomState& Defaults();
    static inline RandomState* state_ = nullptr;  // null: no engine, the defaults
};

}  // namespace engine
