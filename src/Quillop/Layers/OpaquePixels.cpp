#include "Quillop/Layers/OpaquePixels.h"

#include "Quillop/Layers/PoolPainting.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRgb>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <semaphore>
#include <span>
#include <vector>

namespace quillop {

namespace {

// Pixels at least this opaque show, in their own colour.
constexpr std::uint32_t shownAlpha = 128;
// An area of this many pixels or more is shared with a second thread: below it, waking one costs more than it saves.
constexpr qint64 sharedFrom = 1 << 16;

// Whether the eight pixels from `p` on are all wholly opaque, or all wholly clear: most of a window's pixels are
// one or the other, and are looked at eight at a time.
bool eightOpaque(const std::uint32_t* p) {
    return (p[0] & p[1] & p[2] & p[3] & p[4] & p[5] & p[6] & p[7]) >= 0xFF000000u;
}
bool eightClear(const std::uint32_t* p) {
    return (p[0] | p[1] | p[2] | p[3] | p[4] | p[5] | p[6] | p[7]) == 0;
}

// Settles one row's pixels from `left` to `right` (past the last) and adds its opaque runs to `runs` as (first, past
// last) columns.
void settleRow(std::uint32_t* pixels, int left, int right, std::vector<int>& runs) {
    int start = -1;
    int x = left;
    while (x < right) {
        if (x + 8 <= right && (start >= 0 ? eightOpaque(pixels + x) : eightClear(pixels + x))) {
            x += 8;
            continue;
        }
        const std::uint32_t p = pixels[x];
        const std::uint32_t alpha = p >> 24;
        const bool shown = alpha >= shownAlpha;
        if (!shown) {
            if (p != 0) pixels[x] = 0;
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
        ++x;
    }
    if (start >= 0) {
        runs.push_back(start);
        runs.push_back(right);
    }
}

// Rows top … bottom − 1 whose opaque pixels are the same runs of columns.
struct Band {
    int top;
    int bottom;
    std::vector<int> runs;
};

// The rectangles of a region that share one band of rows, left to right.
struct AreaBand {
    int top;
    int bottom;
    std::span<const QRect> rects;
};

std::vector<AreaBand> bandsOf(const QRegion& area) {
    std::vector<AreaBand> bands;
    const auto begin = area.begin();
    const auto end = area.end();
    for (auto first = begin; first != end;) {
        auto last = first;
        while (last != end && last->top() == first->top()) ++last;
        bands.push_back({first->top(), first->bottom() + 1, std::span<const QRect>(first, last)});
        first = last;
    }
    return bands;
}

// Adds `band` after the bands in `to`, as part of the last one when it goes on from it with the same runs.
void append(std::vector<Band>& to, Band band) {
    if (!to.empty() && to.back().bottom == band.top && to.back().runs == band.runs)
        to.back().bottom = band.bottom;
    else if (!band.runs.empty())
        to.push_back(std::move(band));
}

// The columns in both of two lists of runs.
void intersect(const std::vector<int>& a, const std::vector<int>& b, std::vector<int>& both) {
    both.clear();
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const int left = std::max(a[i], b[j]);
        const int right = std::min(a[i + 1], b[j + 1]);
        if (left < right) {
            both.push_back(left);
            both.push_back(right);
        }
        if (a[i + 1] < b[j + 1])
            i += 2;
        else
            j += 2;
    }
}

// Settles the rows of `area` from `top` to `bottom` (past the last), and answers their bands from the top, each
// `step` rows (from a row a multiple of it) holding the columns opaque in all of its rows that are in `area`.
std::vector<Band> settleRows(const QImage& image, const std::vector<AreaBand>& area, int top, int bottom, int step) {
    std::vector<Band> bands;
    std::vector<int> row;
    std::vector<int> both;
    Band group{-1, -1, {}};
    for (const AreaBand& band : area) {
        for (int y = std::max(top, band.top); y < std::min(bottom, band.bottom); ++y) {
            auto* pixels = reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(image.constScanLine(y)));
            row.clear();
            for (const QRect& r : band.rects) settleRow(pixels, r.left(), r.right() + 1, row);
            if (group.top >= 0 && group.bottom == y && y % step != 0) {
                intersect(group.runs, row, both);
                group.runs.swap(both);
                ++group.bottom;
                continue;
            }
            if (group.top >= 0) append(bands, std::move(group));
            group = Band{y, y + 1, row};
        }
    }
    if (group.top >= 0) append(bands, std::move(group));
    return bands;
}

// Joins each band to the one above it while no row of the two loses more than `slack` pixels at either end of any of
// its runs; a band's runs are then the columns opaque in all of its rows, the runs of each row paired in their order.
std::vector<Band> join(std::vector<Band> bands, int slack) {
    std::vector<Band> joined;
    // How far the runs of the last band's rows reach at most, on either side.
    std::vector<int> reach;
    for (Band& band : bands) {
        bool fits =
            !joined.empty() && joined.back().bottom == band.top && joined.back().runs.size() == band.runs.size();
        const std::vector<int>& inner = fits ? joined.back().runs : band.runs;
        for (std::size_t i = 0; fits && i < inner.size(); i += 2) {
            const int left = std::max(inner[i], band.runs[i]);
            const int right = std::min(inner[i + 1], band.runs[i + 1]);
            fits = left < right && left - std::min(reach[i], band.runs[i]) <= slack &&
                   std::max(reach[i + 1], band.runs[i + 1]) - right <= slack;
        }
        if (!fits) {
            reach = band.runs;
            joined.push_back(std::move(band));
            continue;
        }
        Band& last = joined.back();
        for (std::size_t i = 0; i < last.runs.size(); i += 2) {
            last.runs[i] = std::max(last.runs[i], band.runs[i]);
            last.runs[i + 1] = std::min(last.runs[i + 1], band.runs[i + 1]);
            reach[i] = std::min(reach[i], band.runs[i]);
            reach[i + 1] = std::max(reach[i + 1], band.runs[i + 1]);
        }
        last.bottom = band.bottom;
    }
    return joined;
}

// The row that splits `area`'s pixels in two about equal parts.
int middleRow(const std::vector<AreaBand>& area, qint64 pixels) {
    qint64 above = 0;
    for (const AreaBand& band : area) {
        qint64 width = 0;
        for (const QRect& r : band.rects) width += r.width();
        const qint64 here = width * (band.bottom - band.top);
        if (2 * (above + here) >= pixels)
            return band.top + int((pixels / 2 - above + width - 1) / std::max<qint64>(1, width));
        above += here;
    }
    return area.empty() ? 0 : area.back().bottom;
}

} // namespace

QRegion makeOpaque(const QImage& image, const QRegion& area, int step, int slack) {
    const QRegion inside = area & image.rect();
    if (image.format() != QImage::Format_ARGB32_Premultiplied) return inside;
    if (inside.isEmpty()) return {};
    const std::vector<AreaBand> bands = bandsOf(inside);
    qint64 pixels = 0;
    for (const QRect& r : inside) pixels += qint64(r.width()) * r.height();
    const int top = inside.boundingRect().top();
    const int bottom = inside.boundingRect().bottom() + 1;
    std::vector<Band> settled;
    // The lower half on a thread of the pool, the upper one here. The rows are apart: the two threads write
    // different pixels.
    step = std::max(1, step);
    const int middle = pixels >= sharedFrom ? middleRow(bands, pixels) / step * step : bottom;
    std::vector<Band> lower;
    std::binary_semaphore done(0);
    std::exception_ptr failure;
    const bool shared = middle < bottom && QThreadPool::globalInstance()->tryStart([&] {
        try {
            lower = settleRows(image, bands, middle, bottom, step);
        } catch (...) {
            failure = std::current_exception();
        }
        done.release();
    });
    settled = settleRows(image, bands, top, shared ? middle : bottom, step);
    if (shared) {
        done.acquire();
        if (failure) std::rethrow_exception(failure);
        for (Band& band : lower) append(settled, std::move(band));
    }
    if (slack > 0) settled = join(std::move(settled), slack);
    // The bands come from the top, each one's runs apart from the left, and no two alike one below the other: a
    // region takes such rectangles as they are, with no merging of its own.
    std::vector<QRect> rectangles;
    for (const Band& band : settled)
        for (std::size_t i = 0; i < band.runs.size(); i += 2)
            rectangles.emplace_back(band.runs[i], band.top, band.runs[i + 1] - band.runs[i], band.bottom - band.top);
    QRegion opaque;
    opaque.setRects(rectangles.data(), int(rectangles.size()));
    return opaque;
}

QRegion paintOpaqueInPool(QPainter& painter, const QRect& drawn, const QRegion& shape,
                          const std::function<void(QPainter&)>& draw, double slack) {
    // Where the painter's origin lies among the device's pixels: the painter that `draw` gets may paint the same
    // pixels from there on.
    const QPoint origin = painter.deviceTransform().map(QPoint(0, 0));
    QRegion settled = shape;
    paintInPool(painter, [&](QPainter& p) {
        const QTransform toPixels = p.deviceTransform();
        draw(p);
        QPaintEngine* engine = p.paintEngine();
        const QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
        if (device == nullptr || device->devType() != QInternal::Image) return;
        const auto& pixels = *static_cast<const QImage*>(device);
        QRegion painted = engine->systemClip();
        if (painted.isEmpty()) painted = pixels.rect();
        const QPoint offset = origin - toPixels.map(QPoint(0, 0));
        // At a whole number of pixels a point, the shape goes by whole points, as the view's own layers do: the X
        // server then has half or less of the rectangles to clip to and to uncover what lies below by, in every
        // frame, at the cost of an edge's pixel opaque in only one row of its point.
        const double scale = toPixels.m22();
        int step = toPixels.type() <= QTransform::TxScale && scale == std::floor(scale) && scale >= 1 ? int(scale) : 1;
        if (offset.y() % step != 0) step = 1;
        const QRegion opaque = makeOpaque(pixels, painted & toPixels.mapRect(QRectF(drawn)).toAlignedRect(), step,
                                          int(std::floor(slack * std::abs(scale))));
        settled = shape.subtracted(painted.translated(offset)).united(opaque.translated(offset));
    });
    return settled;
}

} // namespace quillop
