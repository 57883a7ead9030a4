/*
 * Draws numbers and GUIDs from one generator, the running engine's or the default, so a draw
 * shifts what later calls get.
 */
#include "engine/core/Random.h"

namespace engine {

RandomState& Random::Defaults() {
    static RandomState defaults;
    return defaults;
}

void Random::Seed(uint64_t seed) {
    RandomState& s = state_ ? *state_ : Defaults();
    s.seed = seed;
    s.generator.seed(seed);
}

int Random::Range(int min, int max) {
    // An empty range draws nothing, so the sequence stays where it was.
    if (max <= min) return min;
    return min + int(Generator()() % uint64_t(int64_t(max) - min));
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

// Keeps the top 24 bits, which a float holds exactly; dividing by 16777215 makes both 0 and 1
// reachable.
float Random::Value() { return float(Generator()() >> 40) / float((1u << 24) - 1); }

std::string Random::Guid() {
    static const char* digits = "0123456789abcdef";
    uint64_t hi = Generator()(), lo = Generator()();
    // Bits 12 to 15 print as the 13th hex digit.
    hi = (hi & ~0xF000ull) | 0x4000ull;              // version 4
    lo = (lo & ~(0xCull << 60)) | (0x8ull << 60);    // variant 10xx
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 32; ++i) {
        uint64_t word = i < 16 ? hi : lo;
        int shift = 60 - 4 * (i % 16);
        out.push_back(digits[(word >> shift) & 0xF]);
        if (i == 7 || i == 11 || i == 15 || i == 19) out.push_back('-');
    }
    return out;
}

}  // namespace engine
