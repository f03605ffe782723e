#include "Quillop/Layers/OpaquePixels.h"

#include <QRgb>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quillop {

namespace {

// Pixels at least this opaque show, in their own colour.
constexpr std::uint32_t shownAlpha = 128;

// Settles one row's pixels and lists its opaque runs as (first, past last) columns.
void settleRow(std::uint32_t* pixels, int left, int right, std::vector<int>& runs) {
    runs.clear();
    int start = -1;
    for (int x = left; x < right; ++x) {
        const std::uint32_t p = pixels[x];
        const std::uint32_t alpha = p >> 24;
        bool shown = true;
        if (alpha < shownAlpha) {
            if (p != 0) pixels[x] = 0;
            shown = false;
        } else if (alpha != 255) {
            pixels[x] = qUnpremultiply(p) | 0xFF000000u;
        }
        if (shown && start < 0) {
            start = x;
        } else if (!shown && start >= 0) {
            runs.push_back(start);
            runs.push_back(x);
            start = -1;
        }
    }
    if (start >= 0) {
        runs.push_back(start);
        runs.push_back(right);
    }
}

} // namespace

QRegion makeOpaque(const QImage& image, const QRect& area) {
    const QRect inside = area & image.rect();
    if (image.format() != QImage::Format_ARGB32_Premultiplied) return inside;
    if (inside.isEmpty()) return {};
    // Rows alike one below the other make one band of rectangles: a region takes them as they come, with no
    // merging of its own, so long as every band's runs are apart and the bands come from the top.
    std::vector<QRect> rectangles;
    std::vector<int> runs;
    std::vector<int> band;
    int bandTop = inside.top();
    const auto close = [&](int bottom) {
        for (std::size_t i = 0; i < band.size(); i += 2)
            rectangles.emplace_back(band[i], bandTop, band[i + 1] - band[i], bottom - bandTop);
    };
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(image.constScanLine(y)));
        settleRow(row, inside.left(), inside.right() + 1, runs);
        if (y > inside.top() && runs == band) continue;
        close(y);
        band.swap(runs);
        bandTop = y;
    }
    close(inside.bottom() + 1);
    QRegion opaque;
    opaque.setRects(rectangles.data(), int(rectangles.size()));
    return opaque;
}

} // namespace quillop
