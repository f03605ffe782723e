/*
 * Turns a grey raster into printer rows by the method a Halftone holds, and builds the two 8 × 8
 * screens for ordered dithering. A bare method becomes a Halftone through of; rows then dispatches
 * on the variant's alternative. Each screen starts as a ranking of its 64 cells, converted by
 * thresholdMatrix on first use and shared afterwards.
 */
#include "PrintRendering/Halftone.h"

#include "Runtime/Contract.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quillop {

namespace {
// Merges the lambdas into one callable, so the visit in rows does not compile if an alternative of
// Value has no handler.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;
} // namespace

Halftone Halftone::of(HalftoneMethod method) {
    switch (method) {
    case HalftoneMethod::threshold:
        return threshold(toneThresholdLevel);
    case HalftoneMethod::floydSteinberg:
        return floydSteinberg();
    case HalftoneMethod::atkinson:
        return atkinson();
    case HalftoneMethod::bayer:
        return bayer();
    case HalftoneMethod::halftoneDots:
        return halftoneDots();
    case HalftoneMethod::ascii:
        return ascii(AsciiArt{});
    }
    // The switch has no default: only a value outside the enumerators gets here.
    return floydSteinberg();
}

std::vector<Scanline> Halftone::rows(const Raster& raster) const {
    // Checked before any work: nothing is ever cropped to fit.
    QUILLOP_REQUIRE(raster.width() <= Scanline::width, "rasters made into rows are at most 384 pixels wide");
    // ASCII art is rendered to a raster first and then cut at a fixed 128, not at
    // toneThresholdLevel.
    return std::visit(
        Overloaded{
            [&](const Threshold& t) { return raster.rows(t.level); },
            [&](const FloydSteinberg&) { return diffuseErrors(floydSteinbergKernel, floydSteinbergDivisor, raster); },
            [&](const Atkinson&) { return diffuseErrors(atkinsonKernel, atkinsonDivisor, raster); },
            [&](const Bayer&) { return orderedDither(bayerMatrix(), raster); },
            [&](const HalftoneDots&) { return orderedDither(dotMatrix(), raster); },
            [&](const Ascii& a) { return a.art.render(raster).rows(128); },
        },
        value);
}

std::vector<int> bayerRanks() {
    // Doubling from [0] with the base [[0, 2], [3, 1]]: M2s(i, j) = 4·Ms(i mod s, j mod s) + B(i div s, j div s).
    constexpr int base[4] = {0, 2, 3, 1};
    std::vector<int> ranks{0};
    // Each pass doubles the side, from 1 to 8, and keeps every rank unique. Cell (0, 1) becomes 2,
    // then 8, then 32; in the last pass cell (4, 4) gets 4·0 + 1 = 1.
    for (int s = 1; s < 8; s *= 2) {
        std::vector<int> next(std::size_t(4 * s * s));
        for (int i = 0; i < 2 * s; ++i)
            for (int j = 0; j < 2 * s; ++j)
                next[std::size_t(i * 2 * s + j)] =
                    4 * ranks[std::size_t((i % s) * s + j % s)] + base[(i / s) * 2 + j / s];
        ranks = std::move(next);
    }
    return ranks;
}

std::vector<int> halftoneDotRanks() {
    // A spot function with maxima at the tile's corners and centre: dots grow from there and meet in a
    // checkerboard at middle grey.
    std::array<double, 64> spot;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const double u = (x + 0.5) * 0.125;
            const double v = (y + 0.5) * 0.125;
            spot[std::size_t(8 * y + x)] =
                std::cos((u + v) * 6.283185307179586) + std::cos((u - v) * 6.283185307179586);
        }
    std::vector<int> order(64);
    std::iota(order.begin(), order.end(), 0);
    // Highest spot value first. std::sort is not stable, so the cell index settles exact ties and
    // keeps the order deterministic.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        if (spot[std::size_t(a)] != spot[std::size_t(b)]) return spot[std::size_t(a)] > spot[std::size_t(b)];
        return a < b;
    });
    // Inverts the order, which maps position to cell: if order[5] is 36, ranks[36] becomes 5.
    std::vector<int> ranks(64);
    for (int position = 0; position < 64; ++position) ranks[std::size_t(order[std::size_t(position)])] = position;
    return ranks;
}

const ThresholdMatrix& Halftone::bayerMatrix() {
    static const ThresholdMatrix matrix = thresholdMatrix(8, bayerRanks());
    return matrix;
}

const ThresholdMatrix& Halftone::dotMatrix() {
    static const ThresholdMatrix matrix = thresholdMatrix(8, halftoneDotRanks());
    return matrix;
}

} // namespace quillop

// The index alone tells the four methods without parameters apart; the level or the art is mixed
// in for the other two, in line with operator==.
std::size_t std::hash<quillop::Halftone>::operator()(const quillop::Halftone& halftone) const noexcept {
    using H = quillop::Halftone;
    std::size_t h = halftone.value.index() * 0x9e3779b97f4a7c15ull;
    if (const auto* t = std::get_if<H::Threshold>(&halftone.value)) h ^= std::hash<int>()(t->level);
    if (const auto* a = std::get_if<H::Ascii>(&halftone.value)) h ^= std::hash<quillop::AsciiArt>()(a->art);
    return h;
}
