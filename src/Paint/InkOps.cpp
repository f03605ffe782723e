/*
 * Makes styled copies of rendered text by repeating or moving its ink dots, leaving the input
 * unchanged and the result the same size. ringInk builds a square of offsets, passes it to
 * spreadInk and then removes the original ink.
 */
#include "Paint/InkOps.h"

#include <cmath>
#include <vector>

namespace quillop {

Bitmap spreadInk(const Bitmap& ink, std::span<const Point> offsets) {
    // Starting from a copy keeps the original ink even when (0, 0) is not among the offsets.
    Bitmap out = ink;
    const std::int64_t w = ink.width();
    const std::int64_t h = ink.height();
    const std::vector<std::uint8_t>& in = ink.bits();
    std::vector<std::uint8_t>& bits = out.mutableBits();
    for (std::int64_t y = 0; y < h; ++y) {
        for (std::int64_t x = 0; x < w; ++x) {
            if (in[std::size_t(y * w + x)] == 0) continue;
            for (const Point& d : offsets) {
                const std::int64_t tx = x + d.x;
                const std::int64_t ty = y + d.y;
                if (tx >= 0 && ty >= 0 && tx < w && ty < h) bits[std::size_t(ty * w + tx)] = 1;
            }
        }
    }
    return out;
}

Bitmap slantInk(const Bitmap& ink, std::int64_t pivotRow) {
    const std::int64_t w = ink.width();
    Bitmap out(w, ink.height());
    std::vector<std::uint8_t>& bits = out.mutableBits();
    for (std::int64_t y = 0; y < ink.height(); ++y) {
        // Floor matters below the pivot: with pivot 10, row 9 shifts by 0 and row 11 by −1, where
        // integer division would give 0 for both.
        const auto shift = std::int64_t(std::floor(double(pivotRow - y) * 0.5));
        for (std::int64_t x = 0; x < w; ++x) {
            const std::int64_t tx = x + shift;
            if (ink.bits()[std::size_t(y * w + x)] != 0 && tx >= 0 && tx < w) bits[std::size_t(y * w + tx)] = 1;
        }
    }
    return out;
}

Bitmap ringInk(const Bitmap& ink, std::int64_t first, std::int64_t last) {
    std::vector<Point> offsets;
    // From −1 to 1 this makes nine offsets. With first above last there are none, and the result
    // is all paper.
    for (std::int64_t dy = first; dy <= last; ++dy)
        for (std::int64_t dx = first; dx <= last; ++dx) offsets.push_back({dx, dy});
    Bitmap out = spreadInk(ink, offsets);
    std::vector<std::uint8_t>& bits = out.mutableBits();
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (ink.bits()[i] != 0) bits[i] = 0;
    return out;
}

} // namespace quillop
