/*
 * Keeps a bitmap's size and bytes in step, and copies shared bytes only when one of the owners is
 * about to write. Both sized constructors go through dotCount(), which ties the byte count to
 * width × height, so the index y × width + x is in range for a dot inside the bounds.
 */
#include "Paint/Bitmap.h"

#include "Runtime/Contract.h"

#include <algorithm>
#include <limits>

namespace quillop {

namespace {
std::size_t dotCount(std::int64_t width, std::int64_t height) {
    QUILLOP_REQUIRE(width >= 0 && height >= 0, "bitmap sizes are never negative");
    // Dividing tests the product before it can overflow; height 0 is let through first, as nothing
    // can be divided by it.
    QUILLOP_REQUIRE(height == 0 || width <= std::numeric_limits<std::int64_t>::max() / 2 / height,
                    "bitmap size overflows");
    return std::size_t(width * height);
}
} // namespace

Bitmap::Bitmap(std::int64_t width, std::int64_t height)
    : width_(width), height_(height),
      bits_(std::make_shared<std::vector<std::uint8_t>>(dotCount(width, height), std::uint8_t(0))) {}

Bitmap::Bitmap(std::int64_t width, std::int64_t height, std::vector<std::uint8_t> bits)
    : width_(width), height_(height), bits_(std::make_shared<std::vector<std::uint8_t>>(std::move(bits))) {
    QUILLOP_REQUIRE(bits_->size() == dotCount(width, height), "byte count matches the bitmap's size");
}

std::vector<std::uint8_t>& Bitmap::mutableBits() {
    // A reference taken earlier still points at the bytes that are now shared, so ask for a new
    // one when the bitmap has been copied in between.
    if (bits_.use_count() > 1) bits_ = std::make_shared<std::vector<std::uint8_t>>(*bits_);
    return *bits_;
}

void Bitmap::setDot(std::int64_t x, std::int64_t y, std::uint8_t value) {
    // Tested before mutableBits(), so an ignored dot causes no copy.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    mutableBits()[std::size_t(y * width_ + x)] = value;
}

bool Bitmap::isBlank() const {
    return std::find(bits_->begin(), bits_->end(), 1) == bits_->end();
}

Rect Bitmap::inkBounds() const {
    std::int64_t left = width_, top = height_, right = 0, bottom = 0;
    const std::uint8_t* row = bits_->data();
    for (std::int64_t y = 0; y < height_; ++y, row += width_) {
        for (std::int64_t x = 0; x < width_; ++x) {
            if (row[x] == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = y + 1;
        }
    }
    // Any ink makes right at least 1, so 0 means that none was found. Right and bottom lie one
    // past the ink: a single dot at (3, 5) gives (3, 5, 4, 6).
    if (right == 0) return {};
    return {left, top, right, bottom};
}

bool Bitmap::operator==(const Bitmap& other) const {
    return width_ == other.width_ && height_ == other.height_ && (bits_ == other.bits_ || *bits_ == *other.bits_);
}

} // namespace quillop
