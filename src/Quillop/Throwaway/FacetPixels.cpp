#include "Quillop/Throwaway/FacetPixels.h"

#include <algorithm>
#include <climits>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quillop {

namespace {

// Two premultiplied pixels mixed byte by byte with weights that add up to 256.
inline std::uint32_t mixed(std::uint32_t x, std::uint32_t a, std::uint32_t y, std::uint32_t b) {
    const std::uint32_t low = (((x & 0xff00ff) * a + (y & 0xff00ff) * b) >> 8) & 0xff00ff;
    const std::uint32_t high = (((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b) & 0xff00ff00;
    return high | low;
}

// Each byte of a pixel times a / 255, rounded.
inline std::uint32_t times(std::uint32_t x, std::uint32_t a) {
    std::uint32_t low = (x & 0xff00ff) * a;
    low = ((low + ((low >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    std::uint32_t high = ((x >> 8) & 0xff00ff) * a;
    high = (high + ((high >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return high | low;
}

inline std::uint8_t toByte(double v) {
    return std::uint8_t(std::clamp(v, 0.0, 1.0) * 255 + 0.5);
}

// What one facet needs at every pixel, worked out once per call.
struct Prepared {
    const ProjectedFacet* facet = nullptr;
    const std::uint32_t* pixels = nullptr;
    std::size_t stride = 0;
    int width = 0;
    int height = 0;
    // 256 times what the shade leaves of an opaque pixel.
    std::uint32_t keep = 256;
    double lineAlpha = 0;
    // The line colour without its alpha, 0 to 1.
    double lineRed = 0;
    double lineGreen = 0;
    double lineBlue = 0;
    int top = 0;
    int bottom = 0;
    // The lines on the target, and how far from them their cover reaches, in its pixels.
    std::vector<QLineF> onTarget;
    double targetReach = 0;
};

// The columns of row `y` whose centres lie inside the outline: [first, end), cut to the target's width.
bool columnsInside(const QPolygonF& outline, double y, int width, int& first, int& end) {
    double left = INFINITY;
    double right = -INFINITY;
    const qsizetype n = outline.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF& p = outline[i];
        const QPointF& q = outline[(i + 1) % n];
        if ((p.y() <= y) == (q.y() <= y)) continue;
        const double x = p.x() + (y - p.y()) * (q.x() - p.x()) / (q.y() - p.y());
        left = std::min(left, x);
        right = std::max(right, x);
    }
    if (!(left < right)) return false;
    first = std::max(0, int(std::ceil(left - 0.5)));
    end = std::min(width, int(std::ceil(right - 0.5)));
    return first < end;
}

// How much of a pixel at picture point (u, v) the facet's lines cover, 0 to 1.
double lineCover(const ProjectedFacet& f, double u, double v) {
    double cover = 0;
    for (const QLineF& line : f.lines) {
        const double dx = line.dx();
        const double dy = line.dy();
        const double length = std::sqrt(dx * dx + dy * dy);
        if (length <= 0) continue;
        const double along = ((u - line.x1()) * dx + (v - line.y1()) * dy) / length;
        if (along < 0 || along > length) continue;
        const double across = std::abs((u - line.x1()) * dy - (v - line.y1()) * dx) / length;
        cover = std::max(cover, std::clamp((f.lineReach - across) * f.pixelsPerPixel + 0.5, 0.0, 1.0));
    }
    return cover;
}

#ifdef __SSE2__
// Four pixels, the upper left, upper right, lower left and lower right, mixed byte by byte with the weights of a
// point `across` and `down` 256ths of the way from the first.
inline std::uint32_t mixedFour(__m128i upper, __m128i lower, std::uint32_t across, std::uint32_t down) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(upper, zero);
    const __m128i bottom = _mm_unpacklo_epi8(lower, zero);
    const __m128i column = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - down))),
                                                        _mm_mullo_epi16(bottom, _mm_set1_epi16(short(down)))),
                                          8);
    const __m128i weighted = _mm_mullo_epi16(
        column, _mm_set_epi16(short(across), short(across), short(across), short(across), short(256 - across),
                              short(256 - across), short(256 - across), short(256 - across)));
    const __m128i sum = _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
    return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
}
#endif

// The picture at a point of it given in 16.16 fixed point, between its four nearest pixel centres, as a linear
// filter samples it; the point lies on the picture.
inline std::uint32_t sample(const Prepared& p, std::int64_t u, std::int64_t v) {
    // Pixel centres lie at half-pixel coordinates; the shift is a floor.
    const std::int64_t x = u - 0x8000;
    const std::int64_t y = v - 0x8000;
    int x1 = int(x >> 16);
    int y1 = int(y >> 16);
    const auto across = std::uint32_t((x >> 8) & 0xff);
    const auto down = std::uint32_t((y >> 8) & 0xff);
    int x2 = x1 + 1;
    int y2 = y1 + 1;
    const bool inside = x1 >= 0 && y1 >= 0 && x2 < p.width && y2 < p.height;
    if (!inside) {
        x1 = std::max(x1, 0);
        y1 = std::max(y1, 0);
        x2 = std::min(x2, p.width - 1);
        y2 = std::min(y2, p.height - 1);
    }
    const std::uint32_t* upper = p.pixels + std::size_t(y1) * p.stride;
    const std::uint32_t* lower = p.pixels + std::size_t(y2) * p.stride;
#ifdef __SSE2__
    if (inside)
        return mixedFour(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper + x1)),
                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lower + x1)), across, down);
    return mixedFour(_mm_set_epi32(0, 0, int(upper[x2]), int(upper[x1])),
                     _mm_set_epi32(0, 0, int(lower[x2]), int(lower[x1])), across, down);
#else
    const std::uint32_t top = mixed(upper[x1], 256 - across, upper[x2], across);
    const std::uint32_t bottom = mixed(lower[x1], 256 - across, lower[x2], across);
    return mixed(top, 256 - down, bottom, down);
#endif
}

// The facet's pixel where the picture is not opaque or a line passes: the picture under its shade, then the line
// over it, premultiplied.
std::uint32_t blended(const Prepared& p, std::uint32_t picture, double line) {
    const double a = (picture >> 24) / 255.0;
    const double shade = p.facet->shade * a;
    double red = ((picture >> 16) & 0xff) / 255.0 * (1 - shade);
    double green = ((picture >> 8) & 0xff) / 255.0 * (1 - shade);
    double blue = (picture & 0xff) / 255.0 * (1 - shade);
    double alpha = 1 - (1 - a) * (1 - shade);
    const double l = p.lineAlpha * line;
    if (l > 0) {
        red = p.lineRed * l + red * (1 - l);
        green = p.lineGreen * l + green * (1 - l);
        blue = p.lineBlue * l + blue * (1 - l);
        alpha = l + alpha * (1 - l);
    }
    return std::uint32_t(toByte(alpha)) << 24 | std::uint32_t(toByte(red)) << 16 | std::uint32_t(toByte(green)) << 8 |
           toByte(blue);
}

// The columns of row `y` near enough to one of the facet's lines to be covered by it: [first, end), none when
// first ≥ end.
void columnsNearLines(const Prepared& p, double y, int& first, int& end) {
    first = INT32_MAX;
    end = INT32_MIN;
    for (const QLineF& line : p.onTarget) {
        // The part of the line within the rows that reach it, widened by its own reach.
        const double low = y - 0.5 - p.targetReach;
        const double high = y + 0.5 + p.targetReach;
        double t0 = 0;
        double t1 = 1;
        if (line.dy() != 0) {
            t0 = std::clamp((low - line.y1()) / line.dy(), 0.0, 1.0);
            t1 = std::clamp((high - line.y1()) / line.dy(), 0.0, 1.0);
        } else if (line.y1() < low || line.y1() > high) {
            continue;
        }
        const double a = line.x1() + line.dx() * t0;
        const double b = line.x1() + line.dx() * t1;
        first = std::min(first, int(std::floor(std::min(a, b) - p.targetReach)) - 1);
        end = std::max(end, int(std::ceil(std::max(a, b) + p.targetReach)) + 2);
    }
}

void drawRow(const Prepared& p, std::uint32_t* row, int y, int width) {
    const ProjectedFacet& f = *p.facet;
    const double centreY = y + 0.5;
    int first = 0;
    int end = 0;
    if (!columnsInside(f.outline, centreY, width, first, end)) return;
    int nearFirst = 0;
    int nearEnd = 0;
    if (!p.onTarget.empty()) columnsNearLines(p, centreY, nearFirst, nearEnd);
    const QTransform& m = f.toPicture;
    const std::int64_t width16 = std::int64_t(p.width) << 16;
    const std::int64_t height16 = std::int64_t(p.height) << 16;
    // The picture's point of a pixel centre, exactly at every eighth pixel and in a straight line between.
    const auto pointAt = [&](double cx, double& u, double& v) {
        const double w = m.m13() * cx + m.m23() * centreY + m.m33();
        u = (m.m11() * cx + m.m21() * centreY + m.dx()) / w;
        v = (m.m12() * cx + m.m22() * centreY + m.dy()) / w;
    };
    double u0 = 0;
    double v0 = 0;
    pointAt(first + 0.5, u0, v0);
    for (int x = first; x < end;) {
        const int stop = std::min(end, x + 8);
        double u1 = 0;
        double v1 = 0;
        pointAt(stop + 0.5, u1, v1);
        auto u = std::int64_t(u0 * 65536);
        auto v = std::int64_t(v0 * 65536);
        const auto du = std::int64_t((u1 - u0) * 65536 / (stop - x));
        const auto dv = std::int64_t((v1 - v0) * 65536 / (stop - x));
        for (; x < stop; ++x, u += du, v += dv) {
            const std::uint32_t under = row[x];
            if (under >= 0xff000000u) continue;
            const bool over = u >= 0 && u < width16 && v >= 0 && v < height16 && p.pixels != nullptr;
            const double line = x >= nearFirst && x < nearEnd ? lineCover(f, u / 65536.0, v / 65536.0) : 0;
            if (!over && line <= 0) continue;
            std::uint32_t pixel = 0;
            if (over) {
                const std::uint32_t picture = sample(p, u, v);
                if (picture >= 0xff000000u && line <= 0)
                    pixel = p.keep == 256 ? picture : 0xff000000u | mixed(picture, p.keep, 0, 0);
                else
                    pixel = blended(p, picture, line);
            } else {
                pixel = blended(p, 0, line);
            }
            row[x] = under == 0 ? pixel : under + times(pixel, 255 - (under >> 24));
        }
        u0 = u1;
        v0 = v1;
    }
}

} // namespace

void drawFacetsBehind(const std::vector<ProjectedFacet>& nearestFirst, const FacetTarget& target, int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, target.height);
    if (top >= bottom) return;
    std::vector<Prepared> prepared;
    prepared.reserve(nearestFirst.size());
    for (const ProjectedFacet& f : nearestFirst) {
        Prepared p;
        p.facet = &f;
        if (f.picture.format() == QImage::Format_ARGB32_Premultiplied && !f.picture.isNull()) {
            p.pixels = reinterpret_cast<const std::uint32_t*>(f.picture.constBits());
            p.stride = std::size_t(f.picture.bytesPerLine()) / 4;
            p.width = f.picture.width();
            p.height = f.picture.height();
        }
        p.keep = std::uint32_t(std::lround(256 * (1 - std::clamp(f.shade, 0.0, 1.0))));
        p.lineAlpha = f.lineColour.alphaF();
        p.lineRed = f.lineColour.redF();
        p.lineGreen = f.lineColour.greenF();
        p.lineBlue = f.lineColour.blueF();
        if (!f.lines.empty() && p.lineAlpha > 0) {
            const QTransform toTarget = f.toPicture.inverted();
            for (const QLineF& line : f.lines) p.onTarget.push_back(toTarget.map(line));
            p.targetReach = f.lineReach * f.pixelsPerPixel + 1;
        }
        const QRectF box = f.outline.boundingRect();
        p.top = std::max(top, int(std::floor(box.top() - 0.5)));
        p.bottom = std::min(bottom, int(std::ceil(box.bottom() + 0.5)));
        if (p.top < p.bottom && f.outline.size() >= 3) prepared.push_back(p);
    }
    for (int y = top; y < bottom; ++y) {
        std::uint32_t* row = target.pixels + std::size_t(y) * target.stride;
        for (const Prepared& p : prepared)
            if (y >= p.top && y < p.bottom) drawRow(p, row, y, target.width);
    }
}

} // namespace quillop
