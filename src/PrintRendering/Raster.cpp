/*
 * Keeps a grey picture as one block of bytes, row after row with 255 for white, and draws on it,
 * lengthens it and turns it into printer rows. The constructors and methods here keep pixels_ at
 * width_ × height_ entries, which the direct indexing relies on. Drawing outside the picture is
 * clipped silently, whereas impossible sizes break a contract.
 */
#include "PrintRendering/Raster.h"

#include "Runtime/Contract.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace quillop {

namespace {
std::size_t pixelCount(int width, int height) {
    QUILLOP_REQUIRE(width >= 0 && height >= 0, "raster sizes are never negative");
    // Two 32-bit sizes multiply to less than 2^62, so this cannot wrap; the limit below matters
    // only where size_t is narrower than 64 bits.
    auto count = std::uint64_t(width) * std::uint64_t(height);
    QUILLOP_REQUIRE(count <= std::numeric_limits<std::size_t>::max() / 2, "raster size overflows");
    return std::size_t(count);
}
} // namespace

Raster::Raster(int width, int height) : width_(width), height_(height), pixels_(pixelCount(width, height), 255) {}

Raster::Raster(int width, int height, std::vector<std::uint8_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
    // Tests the member, because the parameter has already been moved from.
    QUILLOP_REQUIRE(pixels_.size() == pixelCount(width, height), "pixel count matches the raster's size");
}

void Raster::setPixel(int x, int y, std::uint8_t value) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = value;
}

void Raster::fill(int x, int y, int w, int h, std::uint8_t value) {
    // 64-bit ends: x + w must not overflow for rectangles far outside.
    std::int64_t left = std::max<std::int64_t>(x, 0);
    std::int64_t top = std::max<std::int64_t>(y, 0);
    // The ends are exclusive: x = -2 with w = 5 fills columns 0 to 2.
    std::int64_t right = std::min<std::int64_t>(std::int64_t(x) + w, width_);
    std::int64_t bottom = std::min<std::int64_t>(std::int64_t(y) + h, height_);
    // Also catches zero or negative sizes, which would otherwise become a huge byte count for
    // memset.
    if (left >= right || top >= bottom) return;
    for (std::int64_t row = top; row < bottom; ++row)
        std::memset(&pixels_[std::size_t(row) * std::size_t(width_) + std::size_t(left)], value,
                    std::size_t(right - left));
}

// Each source pixel becomes a block of scaleX × scaleY pixels with its grey value copied as it is,
// white included, so the source covers what was there.
void Raster::draw(const Raster& source, int x, int y, int scaleX, int scaleY) {
    QUILLOP_REQUIRE(scaleX >= 0 && scaleY >= 0, "draw scales are never negative");
    for (int i = 0; i < source.height_; ++i) {
        std::int64_t top = std::int64_t(y) + std::int64_t(i) * scaleY;
        // Later rows lie no higher, so nothing more can show; rows wholly above the picture are
        // only skipped. Columns work the same way.
        if (top >= height_) break;
        if (top + scaleY <= 0) continue;
        for (int j = 0; j < source.width_; ++j) {
            std::int64_t left = std::int64_t(x) + std::int64_t(j) * scaleX;
            if (left >= width_) break;
            if (left + scaleX <= 0) continue;
            std::uint8_t value = source.pixel(j, i);
            // At scale 1 the tests above already prove the pixel is inside, so it is written
            // without clipping.
            if (scaleX == 1 && scaleY == 1) {
                pixels_[std::size_t(top) * std::size_t(width_) + std::size_t(left)] = value;
            } else {
                // Blocks may straddle an edge, and fill() clips them. The casts are lossless,
                // since left and top lie between minus the scale and the picture's size.
                fill(int(left), int(top), scaleX, scaleY, value);
            }
        }
    }
}

Raster Raster::cropped(int n) const {
    // A negative n gives an empty picture, and one beyond the height gives a full copy.
    int kept = std::clamp(n, 0, height_);
    std::vector<std::uint8_t> pixels(pixels_.begin(), pixels_.begin() + std::ptrdiff_t(std::size_t(kept) * width_));
    return Raster(width_, kept, std::move(pixels));
}

void Raster::addRows(int n) {
    if (n <= 0) return;
    QUILLOP_REQUIRE(std::int64_t(height_) + n <= std::numeric_limits<int>::max(), "raster height overflows");
    // Called for its size check alone, before the pixels grow.
    pixelCount(width_, height_ + n);
    pixels_.resize(pixels_.size() + std::size_t(n) * std::size_t(width_), 255);
    // Changed last, so that the height still matches the pixels if the allocation throws.
    height_ += n;
}

void Raster::append(const Raster& other) {
    QUILLOP_REQUIRE(other.width_ == width_, "appended rasters have the same width");
    QUILLOP_REQUIRE(std::int64_t(height_) + other.height_ <= std::numeric_limits<int>::max(), "raster height overflows");
    pixelCount(width_, height_ + other.height_);
    pixels_.insert(pixels_.end(), other.pixels_.begin(), other.pixels_.end());
    height_ += other.height_;
}

std::vector<Scanline> Raster::rows(std::uint8_t threshold) const {
    QUILLOP_REQUIRE(width_ <= Scanline::width, "rasters made into rows are at most 384 pixels wide");
    std::vector<Scanline> result;
    result.reserve(std::size_t(height_));
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* line = pixels_.data() + std::size_t(y) * std::size_t(width_);
        // Columns beyond a narrower picture stay blank, and testing x first keeps the read inside
        // the line. The threshold itself is white: at 128, grey 127 prints and 128 does not.
        result.emplace_back([&](int x) { return x < width_ && line[x] < threshold; });
    }
    return result;
}

} // namespace quillop
