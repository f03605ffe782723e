/*
 * Reduces points, lines, rectangles, polygons and brushes to horizontal runs of dots. plot and
 * span cut what they are given to the clip and pass the rest to writeRun, which stores it in the
 * bitmap, one byte a dot, with no bounds test of its own. New shapes must therefore go through
 * plot or span. Rectangles, polygons and thick lines also limit their row loops to the clip, so
 * rows outside it cost nothing.
 */
#include "Paint/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quillop {

Painter::Painter(Bitmap bitmap, std::optional<Rect> clipRect) : target(std::move(bitmap)) {
    // The parameter has been moved from, so the bounds come from target. A clipRect wholly outside
    // the target leaves crossed or equal edges, and plot and span then draw nothing.
    Rect whole = target.bounds();
    clip = clipRect ? Rect{std::max(clipRect->left, std::int64_t(0)), std::max(clipRect->top, std::int64_t(0)),
                           std::min(clipRect->right, whole.right), std::min(clipRect->bottom, whole.bottom)}
                    : whole;
}

void Painter::writeRun(std::int64_t y, std::int64_t x0, std::int64_t x1) {
    std::uint8_t* row = target.mutableBits().data() + y * target.width();
    const std::uint8_t bits = pattern.rows[y & 7];
    // Solid ink is the same in both modes and solid paper changes nothing in or_, so only mixed
    // rows need the loop over single dots.
    if (bits == 0xFF) {
        std::memset(row + x0, 1, std::size_t(x1 - x0));
    } else if (bits == 0) {
        if (mode == PaintMode::copy) std::memset(row + x0, 0, std::size_t(x1 - x0));
    } else {
        for (std::int64_t x = x0; x < x1; ++x) {
            std::uint8_t ink = (bits >> (7 - (x & 7))) & 1;
            if (mode == PaintMode::copy)
                row[x] = ink;
            else if (ink)
                row[x] = 1;
        }
    }
}

void Painter::plot(std::int64_t x, std::int64_t y) {
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
    writeRun(y, x, x + 1);
}

void Painter::span(std::int64_t y, std::int64_t x0, std::int64_t x1) {
    if (y < clip.top || y >= clip.bottom) return;
    x0 = std::max(x0, clip.left);
    x1 = std::min(x1, clip.right);
    // Clipping can cross the ends: dots 2 to 5 with clip.left 8 give x0 = 8 and x1 = 5, and
    // writeRun would turn that negative length into a huge size.
    if (x0 < x1) writeRun(y, x0, x1);
}

void Painter::fillRect(const Rect& r) {
    for (std::int64_t y = std::max(r.top, clip.top); y < std::min(r.bottom, clip.bottom); ++y) span(y, r.left, r.right);
}

void Painter::frameRect(const Rect& r, std::int64_t pen) {
    // With pen 3 a side of 10 leaves a hole (3 < 7), while a side of 6 does not (3 < 3 fails).
    const bool hole = r.left + pen < r.right - pen && r.top + pen < r.bottom - pen;
    for (std::int64_t y = std::max(r.top, clip.top); y < std::min(r.bottom, clip.bottom); ++y) {
        if (hole && y >= r.top + pen && y < r.bottom - pen) {
            span(y, r.left, r.left + pen);
            span(y, r.right - pen, r.right);
        } else {
            span(y, r.left, r.right);
        }
    }
}

void Painter::line(Point from, Point to, std::int64_t pen) {
    const std::int64_t dx = std::abs(to.x - from.x), dy = std::abs(to.y - from.y);
    const std::int64_t sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    std::int64_t err = dx - dy;
    std::int64_t x = from.x, y = from.y;
    while (true) {
        if (pen == 1) {
            plot(x, y);
        } else {
            for (std::int64_t row = std::max(y, clip.top); row < std::min(y + pen, clip.bottom); ++row)
                span(row, x, x + pen);
        }
        if (x == to.x && y == to.y) break;
        // Taken before either step, so both tests see the same error and a diagonal move is
        // possible. From (0, 0) to (4, 2) the points are (0, 0), (1, 0), (2, 1), (3, 1) and (4,
        // 2).
        const std::int64_t e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

void Painter::fillPolygon(std::span<const Point> points) {
    const std::size_t n = points.size();
    if (n < 3) return;
    auto [low, high] =
        std::minmax_element(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.y < b.y; });
    const std::int64_t firstRow = std::max(low->y, clip.top), lastRow = std::min(high->y, clip.bottom - 1);
    std::vector<double> crossings;
    for (std::int64_t y = firstRow; y <= lastRow; ++y) {
        const double yc = double(y) + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < n; ++i) {
            // Edges in order: point i − 1 to point i, and the last point back to the first.
            const Point& a = i == 0 ? points[n - 1] : points[i - 1];
            const Point& b = points[i];
            if (a.y == b.y) continue;
            // Half-open in y: a corner the path passes through counts once, a top corner twice and
            // a bottom corner not at all. The crossings of a row therefore come in pairs.
            if (double(std::min(a.y, b.y)) + 0.5 <= yc && yc < double(std::max(a.y, b.y)) + 0.5)
                crossings.push_back(double(a.x) + 0.5 +
                                    double(b.x - a.x) * (yc - double(a.y) - 0.5) / double(b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        // A square with corners at 0 and 4 crosses at 0.5 and 4.5, which gives span 0 to 4, so
        // dots 0 to 3.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            span(y, std::int64_t(std::ceil(crossings[i] - 0.5)), std::int64_t(std::ceil(crossings[i + 1] - 0.5)));
    }
}

void Painter::stamp(std::span<const std::int64_t> brush, std::int64_t x, std::int64_t y) {
    const std::size_t rows = std::min<std::size_t>(brush.size(), 16);
    for (std::size_t r = 0; r < rows; ++r) {
        if (brush[r] == 0) continue;
        // Bit 15 lands on x − 8 and bit 0 on x + 7.
        for (std::int64_t i = 0; i < 16; ++i)
            if ((brush[r] >> (15 - i)) & 1) plot(x - 8 + i, y - 8 + std::int64_t(r));
    }
}

} // namespace quillop
