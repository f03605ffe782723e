/*
 * Bends a text bitmap in two passes. The first finds each column's top and bottom edge and the
 * lowest bottom, which sets the output height; the second goes from each output dot back to a
 * source dot, so enlarging leaves no gaps.
 */
#include "PrintRendering/WordArt/WordArtWarp.h"

#include "PrintRendering/WordArt/WordArtGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillop::WordArt {

Bitmap warped(const Bitmap& text, WordArtShape shape, std::int64_t w, std::int64_t f) {
    const std::int64_t d = text.width();
    const std::int64_t e = text.height();
    std::vector<Envelope> columns;
    columns.reserve(std::size_t(std::max<std::int64_t>(w, 0)));
    double lowest = 0;
    for (std::int64_t i = 0; i < w; ++i) {
        // Columns are measured at their centres: with w = 4 the first lies at 0.125.
        columns.push_back(envelope(shape, (double(i) + 0.5) / double(w)));
        lowest = std::max(lowest, columns.back().bottom);
    }
    // With f = 10 and a lowest edge of 1.25, the height is 13 rows.
    const auto height = w > 0 ? std::int64_t(std::ceil(double(f) * lowest)) : 0;
    Bitmap out(std::max<std::int64_t>(w, 0), height);
    if (d <= 0 || e <= 0) return out;

    std::vector<std::uint8_t>& bits = out.mutableBits();
    for (std::int64_t i = 0; i < w; ++i) {
        const double x = (double(i) + 0.5) / double(w);
        const std::int64_t sx = std::min(std::int64_t(std::floor(x * double(d))), d - 1);
        const double top = columns[std::size_t(i)].top * double(f);
        const double bottom = columns[std::size_t(i)].bottom * double(f);
        for (auto j = std::int64_t(std::floor(top)); j < std::int64_t(std::ceil(bottom)); ++j) {
            const double v = (double(j) + 0.5 - top) / (bottom - top);
            // Skips dots whose centre lies outside the edges: with top at 2.6, row 2 has its
            // centre at 2.5.
            if (v < 0 || v >= 1 || j < 0 || j >= height) continue;
            const auto sy = std::int64_t(std::floor(v * double(e)));
            if (text.dot(sx, sy) != 0) bits[std::size_t(j * w + i)] = 1;
        }
    }
    return out;
}

} // namespace quillop::WordArt
