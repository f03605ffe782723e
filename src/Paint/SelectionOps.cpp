/*
 * Mirrors bitmaps, traces outlines and writes a lifted selection back into a bitmap. The flips and
 * the outline build a new bitmap and leave their input alone, while stamping changes its target in
 * place. Dots lie row by row, so dot (x, y) sits at index y * width + x.
 */
#include "Paint/SelectionOps.h"

#include <algorithm>

namespace quillop {

Bitmap flippedLeftRight(const Bitmap& image) {
    Bitmap out = image;
    auto& bits = out.mutableBits();
    for (std::int64_t y = 0; y < image.height(); ++y) {
        const auto row = bits.begin() + y * image.width();
        std::reverse(row, row + image.width());
    }
    return out;
}

Bitmap flippedTopBottom(const Bitmap& image) {
    Bitmap out(image.width(), image.height());
    auto& bits = out.mutableBits();
    const auto& in = image.bits();
    for (std::int64_t y = 0; y < image.height(); ++y) {
        const auto from = in.begin() + (image.height() - 1 - y) * image.width();
        std::copy_n(from, image.width(), bits.begin() + y * image.width());
    }
    return out;
}

Bitmap traceEdgeDots(const Bitmap& source, std::int64_t k) {
    const std::int64_t w = source.width(), h = source.height();
    Bitmap across = source;
    for (std::int64_t y = 0; y < h; ++y)
        for (std::int64_t x = 0; x < w; ++x) {
            // Testing the source rather than the growing copy keeps fresh dots from spreading
            // again along the row.
            if (source.dot(x, y) == 0) continue;
            across.setDot(x - 1, y, 1);
            across.setDot(x + k - 1, y, 1);
        }
    // Growing vertically from the widened rows also fills the corners: with k = 2 a lone dot
    // becomes a 3 × 3 block, then a ring of eight.
    Bitmap result = across;
    for (std::int64_t y = 0; y < h; ++y)
        for (std::int64_t x = 0; x < w; ++x) {
            if (across.dot(x, y) == 0) continue;
            result.setDot(x, y - 1, 1);
            result.setDot(x, y + k - 1, 1);
        }
    auto& bits = result.mutableBits();
    const auto& ink = source.bits();
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (ink[i] != 0) bits[i] = 0;
    return result;
}

void stampSelection(const Selection& s, Bitmap& into) {
    if (!s.image) return;
    // Clipping first keeps the direct index below within the target's bits.
    const Rect inside = s.rect.intersection(into.bounds());
    if (inside.isEmpty()) return;
    auto& bits = into.mutableBits();
    for (std::int64_t y = inside.top; y < inside.bottom; ++y)
        for (std::int64_t x = inside.left; x < inside.right; ++x) {
            // With a left edge of −3, target column 0 reads image column 3.
            const std::int64_t c = x - s.rect.left, r = y - s.rect.top;
            if (!s.mask || s.mask->dot(c, r) != 0) bits[std::size_t(y * into.width() + x)] = s.image->dot(c, r);
        }
}

} // namespace quillop
