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
        const double fx = floor(x);
        const double fy = floor(y);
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

    // The floor of a coordinate whose floor lies strictly inside the 64-bit range. Most coordinates are
    // small, and for them truncating and stepping down is the floor, without the library call.
    static double floor(double v) {
        if (v > -0x1p62 && v < 0x1p62) {
            const auto t = double(std::int64_t(v));
            return t > v ? t - 1 : t;
        }
        const double f = std::floor(v);
        QUILLOP_REQUIRE(f > -0x1p63 && f < 0x1p63, "noise coordinates must be finite and within the 64-bit lattice");
        return f;
    }

    bool operator==(const Noise&) const = default;
};

// The same noise with the lattice values of one window worked out in advance, for callers that evaluate it
// millions of times within a bounded area (the ball's outline around two small circles, the fire's plan over
// its cells). Points outside the window are hashed as usual; either way the values are exactly those of
// `Noise::value`.
class NoiseWindow {
public:
    // The most lattice values a window holds (8 MiB).
    static constexpr std::int64_t maxValues = std::int64_t(1) << 20;

    NoiseWindow() = default;
    // Lattice points i0 … i0 + columns − 1 across and j0 … j0 + rows − 1 down; a window above `maxValues`
    // holds nothing and hashes every point.
    NoiseWindow(Noise noise, std::int64_t i0, std::int64_t j0, std::int64_t columns, std::int64_t rows);
    // The window that covers every point (x, y) with x0 ≤ x ≤ x1 and y0 ≤ y ≤ y1.
    static NoiseWindow covering(Noise noise, double x0, double y0, double x1, double y1);

    double value(double x, double y) const {
        return Noise::blend(x, y, [this](std::int64_t i, std::int64_t j) {
            const std::uint64_t di = std::uint64_t(i - i0_);
            const std::uint64_t dj = std::uint64_t(j - j0_);
            if (di < std::uint64_t(columns_) && dj < std::uint64_t(rows_))
                return values_[dj * std::uint64_t(columns_) + di];
            return noise_.lattice(i, j);
        });
    }

private:
    Noise noise_{0};
    std::int64_t i0_ = 0;
    std::int64_t j0_ = 0;
    std::int64_t columns_ = 0;
    std::int64_t rows_ = 0;
    std::vector<double> values_;
};

} // namespace quillop
