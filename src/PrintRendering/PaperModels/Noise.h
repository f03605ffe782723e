#pragma once

#include "PrintRendering/PaperModels/Seeded.h"
#include "PrintRendering/PaperModels/Smoothstep.h"
#include "Runtime/Contract.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace quillop {

// A word to a Double in [0, 1) from its top 53 bits.
inline double unit53(std::uint64_t z) {
    return double(z >> 11) * 0x1p-53;
}

// A word to a Float in [0, 1): the fire's per-frame flicker of a cell, column or particle hash.
inline float unit24(std::uint64_t z) {
    const std::uint64_t mixed = (z ^ (z >> 31)) * 0xBF58476D1CE4E5B9;
    return float(mixed >> 40) * 0x1p-24f;
}

// Two-dimensional value noise: a hashed value at every integer lattice point, blended with smoothstep
// weights. It changes over distances of about one unit; callers scale their coordinates. Allocates nothing.
struct Noise {
    std::uint64_t seed;

    double lattice(std::int64_t i, std::int64_t j) const {
        return unit53(mix64(seed ^ (std::uint64_t(i) * goldenGamma) ^ (std::uint64_t(j) * 0xC2B2AE3D27D4EB4F)));
    }

    // Coordinates are finite with floors strictly inside the 64-bit range.
    double value(double x, double y) const {
        return blend(x, y, [this](std::int64_t i, std::int64_t j) { return lattice(i, j); });
    }

    // The smooth blend of the four lattice values around (x, y), whichever way they are found.
    template <class Lattice> static double blend(double x, double y, Lattice&& lattice) {
        const double fx = std::floor(x);
        const double fy = std::floor(y);
        QUILLOP_REQUIRE(fx > -0x1p63 && fx < 0x1p63 && fy > -0x1p63 && fy < 0x1p63,
                        "noise coordinates must be finite and within the 64-bit lattice");
        const auto ix = std::int64_t(fx);
        const auto iy = std::int64_t(fy);
        const double sx = smoothstep(x - fx);
        const double sy = smoothstep(y - fy);
        const double v00 = lattice(ix, iy);
        const double v10 = lattice(ix + 1, iy);
        const double v01 = lattice(ix, iy + 1);
        const double v11 = lattice(ix + 1, iy + 1);
        const double top = v00 + (v10 - v00) * sx;
        const double bottom = v01 + (v11 - v01) * sx;
        return top + (bottom - top) * sy;
    }

    bool operator==(const Noise&) const = default;
};

// The same noise with the lattice values of one window worked out in advance, for callers that evaluate it
// millions of times within a small area (the ball's outline looks only around two small circles). Points
// outside the window are hashed as usual; either way the values are exactly those of `Noise::value`.
class NoiseWindow {
public:
    NoiseWindow() = default;
    // Lattice points i0 … i0 + size − 1 across and j0 … j0 + size − 1 down; size is small.
    NoiseWindow(Noise noise, std::int64_t i0, std::int64_t j0, int size);

    double value(double x, double y) const {
        return Noise::blend(x, y, [this](std::int64_t i, std::int64_t j) {
            const std::uint64_t di = std::uint64_t(i - i0_);
            const std::uint64_t dj = std::uint64_t(j - j0_);
            if (di < std::uint64_t(size_) && dj < std::uint64_t(size_)) return values_[dj * std::uint64_t(size_) + di];
            return noise_.lattice(i, j);
        });
    }

private:
    Noise noise_{0};
    std::int64_t i0_ = 0;
    std::int64_t j0_ = 0;
    int size_ = 0;
    std::vector<double> values_;
};

} // namespace quillop
