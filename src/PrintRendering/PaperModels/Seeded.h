#pragma once

#include <cstdint>

namespace quillop {

// The increment of SplitMix64, also the lattice multiplier of the value noise.
inline constexpr std::uint64_t goldenGamma = 0x9E3779B97F4A7C15;

// The output function of SplitMix64.
constexpr std::uint64_t mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
}

// A small seeded generator (SplitMix64): one 64-bit seed fixes a whole burn or a whole crumpled ball. A value:
// copying it copies the sequence.
struct Seeded {
    std::uint64_t state;

    // The first word drawn comes from seed + 2γ.
    explicit Seeded(std::uint64_t seed) : state(seed + goldenGamma) {}

    std::uint64_t next() {
        state += goldenGamma;
        return mix64(state);
    }

    // An integer in [0, n); n at least 1.
    std::uint64_t below(std::uint64_t n);
    // The 32-bit form of `below`, one step per word all the same.
    std::uint32_t below32(std::uint32_t n);
    // A Double in [a, b).
    double uniform(double a, double b);
    // A Double in [a, b].
    double closed(double a, double b);
    // A Float in [a, b].
    float closedFloat(float a, float b);

    bool operator==(const Seeded&) const = default;
};

} // namespace quillop
