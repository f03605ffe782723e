/*
 * Prepares camera pictures for the booth: colour pixels become grey, a frame gets its centred
 * crop, and grey bytes are resized. Both pixel readers first check the buffer through holds() and
 * then index it unchecked. resized() works out its sample positions once per column and once per
 * row with samples(), then blends four source pixels for each target pixel.
 */
#include "PrintRendering/Photobooth/BoothRounding.h"
#include "PrintRendering/Photobooth/Photobooth.h"
#include "Runtime/Contract.h"

#include <algorithm>

namespace quillop::Photobooth {

namespace {
// Enough bytes for rows of bytesPerRow with the last one `lastRow` bytes long.
bool holds(std::span<const std::uint8_t> pixels, int height, std::size_t bytesPerRow, std::size_t lastRow) {
    // With no rows, height - 1 would become a huge unsigned number.
    if (height == 0) return true;
    // The last row needs no padding: 2 rows of 4 four-byte pixels at 20 bytes a row take 20 + 16 =
    // 36 bytes.
    return pixels.size() >= bytesPerRow * std::size_t(height - 1) + lastRow;
}
} // namespace

Raster greys(std::span<const std::uint8_t> pixels, int width, int height, std::size_t bytesPerRow) {
    QUILLOP_REQUIRE(width >= 0 && height >= 0, "picture sizes are never negative");
    QUILLOP_REQUIRE(width == 0 || holds(pixels, height, bytesPerRow, 4 * std::size_t(width)),
                    "the buffer holds every pixel");
    Raster result(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = pixels.data() + std::size_t(y) * bytesPerRow + 4 * std::size_t(x);
            // The weights add up to 1000, so white stays 255, and the 500 rounds to the nearest
            // grey.
            result.setPixel(x, y, std::uint8_t((299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000));
        }
    return result;
}

CropRect cropRect(double width, double height) {
    // The tighter side decides: 1920 × 1080 gives w = min(1920, 1440) = 1440 and h = 1080, at x =
    // 240, y = 0.
    const double w = std::min(width, 4 * height / 3);
    const double h = 3 * w / 4;
    return {(width - w) / 2, (height - h) / 2, w, h};
}

std::vector<Sample> samples(int n, int m) {
    std::vector<Sample> result;
    result.reserve(std::size_t(std::max(m, 0)));
    for (int i = 0; i < m; ++i) {
        // Pixel centres are lined up: for n = 4 and m = 2, pixel 0 samples at 0.5 and pixel 1 at
        // 2.5. When enlarging, the outermost centres fall outside the source (n = 2, m = 4 starts
        // at -0.25), so they are clamped to the edge pixels. n must be at least 1 for the bounds
        // to be in order.
        const double c = std::clamp((i + 0.5) * n / m - 0.5, 0.0, double(n - 1));
        const int lo = int(c);
        // On the last source pixel hi equals lo, so the blend never reads past the line.
        result.push_back({lo, std::min(lo + 1, n - 1), c - lo});
    }
    return result;
}

std::vector<std::uint8_t> resized(std::span<const std::uint8_t> pixels, int width, int height, std::size_t bytesPerRow,
                                  int targetWidth, int targetHeight) {
    QUILLOP_REQUIRE(width >= 1 && height >= 1, "a resized picture has pixels");
    QUILLOP_REQUIRE(targetWidth >= 0 && targetHeight >= 0, "picture sizes are never negative");
    QUILLOP_REQUIRE(holds(pixels, height, bytesPerRow, std::size_t(width)), "the buffer holds every pixel");
    const std::vector<Sample> across = samples(width, targetWidth);
    const std::vector<Sample> down = samples(height, targetHeight);
    const auto source = [&](int x, int y) { return double(pixels[std::size_t(y) * bytesPerRow + std::size_t(x)]); };
    std::vector<std::uint8_t> result;
    result.reserve(std::size_t(targetWidth) * std::size_t(targetHeight));
    for (const Sample& row : down)
        for (const Sample& column : across) {
            const double fx = column.f;
            const double fy = row.f;
            // Each row is blended across first, then the two results down; the weights add up to
            // 1, so the value stays within 0 to 255.
            const double value = (source(column.hi, row.hi) * fx + source(column.lo, row.hi) * (1 - fx)) * fy +
                                 (source(column.hi, row.lo) * fx + source(column.lo, row.lo) * (1 - fx)) * (1 - fy);
            result.push_back(std::uint8_t(roundedHalfAwayFromZero(value)));
        }
    return result;
}

} // namespace quillop::Photobooth
