#pragma once
// The one seedable source of randomness: a headless run with a seed replays exactly.

#include <cstdint>
#include <random>
#include <string>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed);
    /// Integer in the half-open range [min, max); returns min when the range is empty.
    static int Range(int min, int max);
    /// Float in the closed range [min, max].
    static float Range(float min, float max);
    /// Float in [0, 1].
    static float Value();
    /// A random GUID in its standard 36-character lowercase text form (version 4).
    static std::string Guid();
    static std::mt19937_64& Generator();
};

}  // namespace engine
