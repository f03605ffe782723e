#include "PrintRendering/PaperModels/AlphaBlur.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quillop {

namespace {

// The radii of three successive box blurs whose result is closest to a Gaussian of that deviation (boxes of
// odd widths wl and wl + 2, as many of each as bring the variance nearest to sigma²).
std::array<int, 3> boxRadii(double sigma) {
    std::array<int, 3> radii{0, 0, 0};
    if (!(sigma > 0)) return radii;
    constexpr int passes = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const double m =
        (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4.0 * lower - 4);
    const int narrow = int(std::lround(m));
    for (int i = 0; i < passes; ++i) radii[std::size_t(i)] = ((i < narrow ? lower : lower + 2) - 1) / 2;
    return radii;
}

// One box blur of radius r along a line of `count` values spaced `stride` apart, with zeros beyond both
// ends; `line` is scratch space of `count` values.
void boxLine(std::uint8_t* first, int count, std::size_t stride, int r, std::vector<std::uint8_t>& line) {
    for (int i = 0; i < count; ++i) line[std::size_t(i)] = first[std::size_t(i) * stride];
    const std::uint32_t size = std::uint32_t(2 * r + 1);
    std::uint32_t sum = 0;
    for (int i = 0; i <= r && i < count; ++i) sum += line[std::size_t(i)];
    for (int i = 0; i < count; ++i) {
        first[std::size_t(i) * stride] = std::uint8_t((sum + size / 2) / size);
        const int in = i + r + 1;
        const int out = i - r;
        if (in < count) sum += line[std::size_t(in)];
        if (out >= 0) sum -= line[std::size_t(out)];
    }
}

} // namespace

int blurReach(double sigma) {
    const std::array<int, 3> radii = boxRadii(sigma);
    return radii[0] + radii[1] + radii[2];
}

void blur(AlphaMask& mask, double sigma) {
    if (mask.width <= 0 || mask.height <= 0) return;
    std::vector<std::uint8_t> line(std::size_t(std::max(mask.width, mask.height)));
    for (int r : boxRadii(sigma)) {
        if (r == 0) continue;
        for (int y = 0; y < mask.height; ++y) boxLine(&mask.at(0, y), mask.width, 1, r, line);
        for (int x = 0; x < mask.width; ++x) boxLine(&mask.at(x, 0), mask.height, std::size_t(mask.width), r, line);
    }
}

} // namespace quillop
