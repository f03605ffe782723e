// The bitmap operations that make a new bitmap of another shape: crops, height changes and quarter turns.
#include "Paint/Bitmap.h"

#include "Runtime/Contract.h"

#include <algorithm>
#include <cstring>

namespace quillop {

Bitmap Bitmap::cropped(const Rect& rect) const {
    QUILLOP_REQUIRE(rect.right >= rect.left && rect.bottom >= rect.top, "a crop is never turned inside out");
    Bitmap result(rect.width(), rect.height());
    // Only the part that overlaps the source is copied; the rest stays paper.
    Rect inside = rect.intersection(bounds());
    // Leaves before the copy, which would otherwise index into a result or source that may have no
    // bytes.
    if (inside.isEmpty()) return result;
    auto& out = result.mutableBits();
    // The overlap is copied a row at a time, shifted by where the source begins inside the crop:
    // with a left edge of -2, source column 0 lands in column 2.
    for (std::int64_t y = inside.top; y < inside.bottom; ++y)
        std::memcpy(&out[std::size_t((y - rect.top) * result.width_ + (inside.left - rect.left))],
                    &(*bits_)[std::size_t(y * width_ + inside.left)], std::size_t(inside.width()));
    return result;
}

Bitmap Bitmap::withHeight(std::int64_t height) const {
    Bitmap result(width_, height);
    auto& out = result.mutableBits();
    // With the width unchanged a dot keeps its index, so copying from the front keeps whole rows;
    // the shorter of the two sets the count.
    std::copy_n(bits_->begin(), std::min(out.size(), bits_->size()), out.begin());
    return result;
}

Bitmap Bitmap::turned(std::int64_t q) const {
    // The low two bits give the remainder for negative turns too: -1 becomes 3, where % 4 would
    // leave -1.
    q &= 3;
    // This copy shares its bytes with the source and keeps their values; the other turns write ink
    // as 1.
    if (q == 0) return *this;
    const std::int64_t w = width_, h = height_;
    Bitmap result = q == 2 ? Bitmap(w, h) : Bitmap(h, w);
    auto& out = result.mutableBits();
    const std::int64_t outWidth = result.width_;
    for (std::int64_t y = 0; y < h; ++y) {
        for (std::int64_t x = 0; x < w; ++x) {
            if ((*bits_)[std::size_t(y * w + x)] == 0) continue;
            std::int64_t nx, ny;
            // In a bitmap 3 wide and 2 high, dot (0, 0) goes to (1, 0) for one turn, (2, 1) for
            // two and (0, 2) for three.
            if (q == 1)
                nx = h - 1 - y, ny = x; // clockwise
            else if (q == 2)
                nx = w - 1 - x, ny = h - 1 - y;
            else
                nx = y, ny = w - 1 - x; // counter-clockwise
            out[std::size_t(ny * outWidth + nx)] = 1;
        }
    }
    return result;
}

std::vector<std::int64_t> Bitmap::turnedRows(std::span<const std::int64_t> rows, std::int64_t n, std::int64_t q) {
    // With n up to 62, the highest bit used, n - 1, stays below the sign bit of a row's integer.
    QUILLOP_REQUIRE(n >= 0 && n <= 62 && std::int64_t(rows.size()) <= n, "a square mask of at most n rows");
    // Rows that are not given stay paper. With n = 2, the single row 0b10 turned once comes back
    // as the rows 0b01 and 0.
    Bitmap square(n, n);
    for (std::int64_t y = 0; y < std::int64_t(rows.size()); ++y)
        for (std::int64_t x = 0; x < n; ++x) square.setDot(x, y, (rows[std::size_t(y)] >> (n - 1 - x)) & 1);
    Bitmap turnedSquare = square.turned(q);
    std::vector<std::int64_t> result(std::size_t(n), 0);
    for (std::int64_t y = 0; y < n; ++y)
        for (std::int64_t x = 0; x < n; ++x)
            if (turnedSquare.dot(x, y) != 0) result[std::size_t(y)] |= std::int64_t(1) << (n - 1 - x);
    return result;
}

} // namespace quillop
