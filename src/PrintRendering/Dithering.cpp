/*
 * Turns a grey raster into rows of one-bit dots, either by handing each pixel's rounding error on
 * to its neighbours or by comparing pixels with a repeating screen of thresholds. diffuseErrors
 * checks its input and picks the instance of diffuse that fits the divisor; thresholdMatrix builds
 * the screens that orderedDither reads. Both ways give one Scanline per raster row, in which
 * column x is bit x mod 8 of byte x / 8, set where a dot prints.
 */
#include "PrintRendering/Dithering.h"

#include "Runtime/Contract.h"

namespace quillop {

ThresholdMatrix thresholdMatrix(int n, std::span<const int> ranks) {
    QUILLOP_REQUIRE(n > 0 && ranks.size() == std::size_t(n) * std::size_t(n), "a threshold matrix has n × n ranks");
    ThresholdMatrix matrix{n, {}};
    matrix.thresholds.reserve(ranks.size());
    // Adding 128 puts each threshold in the middle of its step: for n = 2, ranks 0 to 3 become
    // 223, 159, 95 and 31.
    for (int r : ranks) matrix.thresholds.push_back(std::uint8_t(255 - (256 * r + 128) / (n * n)));
    return matrix;
}

namespace {

// The diffusion loop, with the divisor as a compile-time constant when it is one of the kernels' (the
// compiler then divides by shifts, still truncating toward zero), or as a run-time value otherwise.
template <int ConstantDivisor>
std::vector<Scanline> diffuse(std::span<const KernelEntry> kernel, int divisor, const Raster& raster) {
    const int width = raster.width();
    const int height = raster.height();
    // A signed, wider copy of the pixels, because the errors added to them can take values below 0
    // or above 255.
    std::vector<std::int32_t> buffer(raster.pixels().begin(), raster.pixels().end());
    std::vector<std::ptrdiff_t> offsets;
    for (const auto& entry : kernel) {
        QUILLOP_REQUIRE(entry.dy >= 0, "errors flow forward");
        // A neighbour as one step through the row-major buffer: at width 384, (-1, 1) is +383.
        offsets.push_back(std::ptrdiff_t(entry.dy) * width + entry.dx);
    }
    const auto share = [divisor](std::int32_t weighted) {
        if constexpr (ConstantDivisor != 0)
            return weighted / ConstantDivisor;
        else
            return weighted / divisor;
    };

    std::vector<Scanline> rows;
    rows.reserve(std::size_t(height));
    std::vector<std::size_t> reaching; // the entries whose row lies inside the picture
    for (int y = 0; y < height; ++y) {
        reaching.clear();
        // Settling the rows here keeps the writes below inside the buffer at the bottom of the
        // picture; an entry two rows down is left out on the last two rows, and its share is lost.
        for (std::size_t k = 0; k < kernel.size(); ++k)
            if (y + kernel[k].dy < height) reaching.push_back(k);
        // Starts all zero, so the columns to the right of a narrower raster stay unprinted.
        Scanline::Bytes bytes{};
        std::int32_t* line = buffer.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            const std::int32_t value = line[x];
            std::int32_t error;
            // A dot stands for 0 and a blank for 255. A value of 100 prints and leaves +100, of
            // which a weight of 7 / 16 passes on 43; 200 stays blank and leaves -55, which passes
            // on -24.
            if (value <= 127) {
                bytes[std::size_t(x >> 3)] |= std::uint8_t(1u << (x & 7));
                error = value;
            } else {
                error = value - 255;
            }
            if (error == 0) continue;
            for (std::size_t k : reaching) {
                const int nx = x + kernel[k].dx;
                // Without this check an offset would wrap round the side: from x = 0, (-1, 1)
                // would land on the last pixel of the same row.
                if (nx < 0 || nx >= width) continue;
                line[x + offsets[k]] += share(kernel[k].weight * error);
            }
        }
        rows.push_back(*Scanline::fromBytes(bytes));
    }
    return rows;
}

} // namespace

std::vector<Scanline> diffuseErrors(std::span<const KernelEntry> kernel, int divisor, const Raster& raster) {
    // The dots are written into a row's fixed array without a check per pixel, so the width must
    // be bounded here.
    QUILLOP_REQUIRE(raster.width() <= Scanline::width, "rasters made into rows are at most 384 pixels wide");
    QUILLOP_REQUIRE(divisor != 0, "a diffusion kernel has a divisor");
    // The instances compute the same shares; only the speed differs. A constant of 0 means that
    // the run-time divisor is used.
    switch (divisor) {
    case floydSteinbergDivisor:
        return diffuse<floydSteinbergDivisor>(kernel, divisor, raster);
    case atkinsonDivisor:
        return diffuse<atkinsonDivisor>(kernel, divisor, raster);
    default:
        return diffuse<0>(kernel, divisor, raster);
    }
}

std::vector<Scanline> orderedDither(const ThresholdMatrix& matrix, const Raster& raster) {
    QUILLOP_REQUIRE(raster.width() <= Scanline::width, "rasters made into rows are at most 384 pixels wide");
    QUILLOP_REQUIRE(matrix.size > 0 && matrix.thresholds.size() == std::size_t(matrix.size) * std::size_t(matrix.size),
                    "a threshold matrix has n × n thresholds");
    const int n = matrix.size;
    const int width = raster.width();
    std::vector<Scanline> rows;
    rows.reserve(std::size_t(raster.height()));
    for (int y = 0; y < raster.height(); ++y) {
        Scanline::Bytes bytes{};
        const std::uint8_t* line = raster.pixels().data() + std::size_t(y) * std::size_t(width);
        // The screen repeats from the top left corner: with n = 4, row 5 uses the thresholds from
        // index 4.
        const std::uint8_t* thresholds = matrix.thresholds.data() + std::size_t(y % n) * std::size_t(n);
        // Strictly below, so white (255) never prints, whatever the threshold.
        for (int x = 0; x < width; ++x)
            if (line[x] < thresholds[x % n]) bytes[std::size_t(x >> 3)] |= std::uint8_t(1u << (x & 7));
        rows.push_back(*Scanline::fromBytes(bytes));
    }
    return rows;
}

} // namespace quillop
