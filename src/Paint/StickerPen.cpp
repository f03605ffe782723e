/*
 * Rasterises design-space shapes and lines onto a pair of same-sized bitmaps, ink and paper.
 * Shapes are yes-or-no tests sampled at dot centres, so one description serves any sticker size.
 * Calls build on what is already drawn, which makes their order part of the picture. Wearing
 * clears ink present at that moment, so it has to follow the drawing it should affect.
 */
#include "Paint/StickerPen.h"

#include "Paint/RoundHalfUp.h"

#include <algorithm>
#include <cstdlib>

namespace quillop {

// Paper and the scales read the finished ink bitmap, so ink must stay declared before them in the
// class.
Pen::Pen(std::int64_t width, std::int64_t height)
    : ink(std::max<std::int64_t>(width, 1), std::max<std::int64_t>(height, 1)), paper(ink.width(), ink.height()),
      across(double(ink.width()) / 80), down(double(ink.height()) / 64) {}

void Pen::fillShape(const DesignShape& inside, const Pattern& fill, std::int64_t thickness, bool overlay,
                    double shadow) {
    // Outlines thin out on small stickers but never vanish.
    const double m = std::min(across, down);
    // The scale factor is capped at 1, so large stickers never get thicker outlines than asked. On
    // a 20 × 16 pen m is 0.25, and thickness 2 gives 2 × 0.55 = 1.1, so one dot.
    const std::int64_t t =
        thickness <= 0 ? 0 : std::max<std::int64_t>(1, roundHalfUp(double(thickness) * std::min(m + 0.3, 1.0)));
    const std::int64_t s = roundHalfUp(shadow * m);

    // An inside dot belongs to the outline if a dot within distance t falls outside, so outlines
    // grow inward and the shape keeps its size. The test works beyond the bitmap too, so a shape
    // cut off by the pen's edge gets no line there.
    auto isOutline = [&](std::int64_t i, std::int64_t g) {
        for (std::int64_t j = -t; j <= t; ++j)
            for (std::int64_t k = -t; k <= t; ++k)
                if (j * j + k * k <= t * t && !insideAt(inside, i + k, g + j)) return true;
        return false;
    };

    auto& inkDots = ink.mutableBits();
    auto& paperDots = paper.mutableBits();
    const std::int64_t w = width();
    for (std::int64_t g = 0; g < height(); ++g) {
        for (std::int64_t i = 0; i < w; ++i) {
            const std::size_t at = std::size_t(g * w + i);
            if (insideAt(inside, i, g)) {
                if (t > 0 && isOutline(i, g)) {
                    inkDots[at] = 1;
                    if (!overlay) paperDots[at] = 1;
                    continue;
                }
                const bool b = fill.isInk(i, g);
                if (!overlay) {
                    inkDots[at] = b ? 1 : 0;
                    paperDots[at] = 1;
                } else if (b) {
                    // Paper stays untouched here, so an overlay's white pattern dots leave earlier
                    // drawing visible.
                    inkDots[at] = 1;
                }
            } else if (s != 0 && insideAt(inside, i - s, g - s)) {
                inkDots[at] = 1;
                paperDots[at] = 1;
            }
        }
    }
}

void Pen::thinLine(double x0, double y0, double x1, double y1) {
    std::int64_t x = roundHalfUp(x0 * across);
    std::int64_t y = roundHalfUp(y0 * down);
    const std::int64_t xEnd = roundHalfUp(x1 * across);
    const std::int64_t yEnd = roundHalfUp(y1 * down);
    const std::int64_t dx = std::abs(xEnd - x);
    const std::int64_t dy = std::abs(yEnd - y);
    const std::int64_t sx = x < xEnd ? 1 : -1;
    const std::int64_t sy = y < yEnd ? 1 : -1;
    // The error term tracks the drift from the ideal line. Both tests below must use the same e2,
    // so one pass can step both ways: from (0, 0) to (3, 1) the dots are (0, 0), (1, 0), (2, 1),
    // (3, 1).
    std::int64_t err = dx - dy;
    while (true) {
        ink.setDot(x, y, 1);
        if (x == xEnd && y == yEnd) break;
        const std::int64_t e2 = 2 * err;
        if (e2 >= -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Pen::wear() {
    auto& inkDots = ink.mutableBits();
    const std::int64_t w = width();
    for (std::int64_t i = 0; i < height(); ++i) {
        for (std::int64_t j = 0; j < w; ++j) {
            // A fixed hash of the position, so a stamp wears alike at every draw of the same size.
            std::uint32_t h = std::uint32_t(std::uint64_t(j) * 73856093u) ^ std::uint32_t(std::uint64_t(i) * 19349663u);
            // The low four bits are dropped before comparing. The limit is 0.16 of the 32-bit
            // range: in row 0, column 10 hashes to 738560930 before masking and stays. Paper is
            // not changed, so a cleared dot turns white where paper was laid and see-through
            // elsewhere.
            h &= ~std::uint32_t(15);
            if (h <= 687194767u) inkDots[std::size_t(i * w + j)] = 0;
        }
    }
}

} // namespace quillop
