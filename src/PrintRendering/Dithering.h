#pragma once

#include "PrintRendering/Raster.h"
#include "PrinterProtocol/Scanline.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace quillop {

// One share of an error-diffusion kernel: the neighbour at (dx, dy) gets weight / divisor of the error.
struct KernelEntry {
    int dx;
    int dy; // 0 or more: errors only flow forward
    int weight;
};

inline constexpr std::array<KernelEntry, 4> floydSteinbergKernel{{{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}};
inline constexpr int floydSteinbergDivisor = 16;
inline constexpr std::array<KernelEntry, 6> atkinsonKernel{
    {{1, 0, 1}, {2, 0, 1}, {-1, 1, 1}, {0, 1, 1}, {1, 1, 1}, {0, 2, 1}}};
inline constexpr int atkinsonDivisor = 8;

// An n × n screen of thresholds, row-major: dot (x, y) prints when its pixel is below the threshold at
// (y mod n)·n + (x mod n).
struct ThresholdMatrix {
    int size = 0;
    std::vector<std::uint8_t> thresholds;

    bool operator==(const ThresholdMatrix&) const = default;
};

// The thresholds of n × n ranks: rank r becomes 255 − ⌊(256·r + 128) / n²⌋, so rank 0 prints first.
ThresholdMatrix thresholdMatrix(int n, std::span<const int> ranks);

// Error diffusion, top to bottom and left to right, in 32-bit integers over the whole picture. The raster is
// at most 384 pixels wide.
std::vector<Scanline> diffuseErrors(std::span<const KernelEntry> kernel, int divisor, const Raster& raster);
// Ordered dithering against a threshold matrix. The raster is at most 384 pixels wide.
std::vector<Scanline> orderedDither(const ThresholdMatrix& matrix, const Raster& raster);

} // namespace quillop
