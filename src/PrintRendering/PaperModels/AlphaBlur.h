#pragma once

#include <cstdint>
#include <vector>

namespace quillop {

// An 8-bit coverage mask, rows from the top: what casts a soft shadow.
struct AlphaMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> values;

    AlphaMask() = default;
    AlphaMask(int w, int h) : width(w), height(h), values(std::size_t(w) * std::size_t(h), 0) {}

    std::uint8_t& at(int x, int y) { return values[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    std::uint8_t at(int x, int y) const { return values[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// A Gaussian blur of standard deviation `sigma` pixels, made of three box blurs in each direction: the cost
// per pixel does not grow with the blur. Outside the mask counts as empty, so a shape near the border fades
// out there; give the mask a margin of `blurReach` pixels to keep the whole shadow.
void blur(AlphaMask& mask, double sigma);

// How far, in pixels, the blur spreads a single pixel in each direction.
int blurReach(double sigma);

} // namespace quillop
